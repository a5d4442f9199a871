"""matplotlib plots of one light.

Each function takes one light, as a `tinta.Spectrum` (from `tinta.read`) or
as an array of its values (with ``wavelengths=`` for measured data), and an
optional ``ax=``; it draws on that Axes or on a new figure's, titles it
with the light's name, and returns the Axes.  Nothing here picks a backend,
so the plots work on Agg.
"""

import numpy as np

import tinta

__all__ = ["gamut", "spectrum", "vector_graphic", "HUE_BIN_COLOURS"]

#: The colours of the 16 hue bins of ANSI/IES TM-30-20 (`tinta.HUE_BIN_COLOURS`).
HUE_BIN_COLOURS = tinta.HUE_BIN_COLOURS


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.figure().add_subplot()


def _light(spectrum, wavelengths, name):
    """(values, wavelengths, name, what the values are) of a Spectrum or of
    plain values; a name or wavelengths given beside a Spectrum win over its
    own."""
    if isinstance(spectrum, tinta.Spectrum):
        power = f"spectral {spectrum.quantity} ({spectrum.unit})" if spectrum.unit else None
        return (spectrum.values, spectrum.wavelengths if wavelengths is None else wavelengths,
                spectrum.name if name is None else name, power)
    return spectrum, wavelengths, name, None


def _title(ax, name, *more):
    text = "  ".join(part for part in (name, *more) if part)
    if text:
        ax.set_title(text)


# The parameters of a plot of one rated light, written once: each docstring
# that holds the line "{light parameters: FUNCTION}" gets them there, with
# the function whose input the spectrum is.
_LIGHT_PARAMETERS = """\
    spectrum : tinta.Spectrum or array_like, shape (39,) or (len(wavelengths),)
        The light: a Spectrum as `tinta.read` gives it, or its values as for
        {function}.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum (a Spectrum brings its
        own).
    name : str, optional
        The light's name, for the title (a Spectrum brings its own).
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's Axes when None.
"""


def _light_parameters(function):
    head, marker, tail = function.__doc__.partition("    {light parameters: ")
    name, _, tail = tail.partition("}\n")
    function.__doc__ = head + _LIGHT_PARAMETERS.format(function=name) + tail
    return function


@_light_parameters
def gamut(spectrum, *, wavelengths=None, name=None, ax=None):
    """The nine slices of a light's maximum gamut in the u*v* plane.

    Parameters
    ----------
    {light parameters: `tinta.gamut`}

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, with one closed outline per slice labelled by its L*,
        darker for darker slices, equal scales on both axes (CIE 1976
        L*u*v*, with the light as the white), the legend inside.

    Examples
    --------
    >>> import matplotlib, numpy as np, tinta.plot
    >>> matplotlib.use("Agg")
    >>> ax = tinta.plot.gamut(np.full(39, 100.0), name="equal energy")
    >>> len(ax.lines), ax.get_xlabel(), ax.get_title()
    (9, 'u* (CIE 1976 L*u*v*)', 'equal energy')
    """
    import matplotlib

    values, wavelengths, name, _ = _light(spectrum, wavelengths, name)
    slices = tinta.gamut(values, wavelengths=wavelengths)
    ax = _axes(ax)
    colours = matplotlib.colormaps["viridis"]
    for n, points in enumerate(slices):
        closed = np.vstack([points, points[:1]]) if len(points) else points
        ax.plot(closed[:, 0], closed[:, 1], color=colours(n / 8), label=f"L* = {10 * (n + 1)}")
    ax.set_xlabel("u* (CIE 1976 L*u*v*)")
    ax.set_ylabel("v* (CIE 1976 L*u*v*)")
    ax.set_aspect("equal", adjustable="datalim")
    ax.grid(True, color="0.9", linewidth=0.5)
    ax.legend(fontsize="x-small", loc="best", ncols=3, title="slice", title_fontsize="x-small")
    _title(ax, name)
    return ax


def spectrum(spectrum, *, wavelengths=None, name=None, ax=None):
    """A light's spectrum.

    Parameters
    ----------
    spectrum : tinta.Spectrum or array_like, shape (39,) or (len(wavelengths),)
        The light: a Spectrum as `tinta.read` gives it, a 39-value record,
        drawn as the steps the analysis uses (each value over its 10 nm),
        or a measured spectrum.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum; it is drawn as a line,
        with the 39 band means of `tinta.rate`'s resampling as steps behind
        it.
    name : str, optional
        The light's name, for the title (a Spectrum brings its own).
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's Axes when None.

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, wavelength in nm across, the power up: the Spectrum's
        quantity in its unit when it has one ("spectral irradiance
        (W/m2/nm)"), else relative; the legend inside.

    Raises
    ------
    TypeError, ValueError
        As `tinta.rate` does for such a light.

    Examples
    --------
    >>> import matplotlib, numpy as np, tinta.plot
    >>> matplotlib.use("Agg")
    >>> nm = np.arange(380, 781, 5)
    >>> ax = tinta.plot.spectrum(np.exp(-((nm - 550) / 40.0) ** 2), wavelengths=nm)
    >>> [line.get_label() for line in ax.lines], ax.get_ylabel()
    (['band means', 'measured'], 'relative spectral power')
    """
    values, wavelengths, name, power = _light(spectrum, wavelengths, name)
    values = np.asarray(values)
    edges = np.append(tinta.BANDS_NM, tinta.BANDS_NM[-1] + 10)
    width = len(tinta.BANDS_NM) if wavelengths is None else len(wavelengths)
    if values.shape != (width,):
        raise ValueError(f"spectrum must have shape ({width},), not {values.shape}")
    ax = _axes(ax)
    if wavelengths is None:
        ax.stairs(values.astype(np.float32), edges, label="record")
    else:
        nm = np.asarray(wavelengths, dtype=float)
        means = tinta.records(values[np.newaxis], wavelengths=nm)
        ax.plot(edges, np.append(means[0], means[0, -1]), drawstyle="steps-post", color="0.6", linewidth=1,
                label="band means")
        ax.plot(nm, values, color="C0", label="measured")
    ax.set_xlabel("wavelength (nm)")
    ax.set_ylabel(power or "relative spectral power")
    ax.set_ylim(bottom=0)
    ax.legend(fontsize="small", loc="best")
    _title(ax, name)
    return ax


@_light_parameters
def vector_graphic(spectrum, *, wavelengths=None, name=None, ax=None):
    """The ANSI/IES TM-30-20 colour vector graphic of a light.

    In the a'b' plane of CAM02-UCS, each of the 16 hue bins of 22.5 degrees
    is normalised by its reference mean's chroma and set at the bin's
    centre angle theta_j: the reference light's means lie on the unit
    circle, the test light's at (1 + Rcs,hj) (cos, sin)(theta_j) +
    Rhs,hj (-sin, cos)(theta_j), from its chroma shift Rcs,hj and hue shift
    Rhs,hj.  An arrow per bin runs from the reference to the test light:
    outward where the light makes colours of that hue more saturated,
    inward where less, and counter-clockwise where it turns their hue
    towards the next bin's (red towards yellow).

    Drawn in TM-30's look: the 16 bins as wedges of their hue on the
    background, the reference circle in black, the test light's polygon in
    red, an arrow per bin in its bin's colour and the bin numbers round the
    edge.

    Parameters
    ----------
    {light parameters: `tinta.rate` with ``metrics=True``}

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, with the reference circle and the test light's closed
        polygon through its 16 points as its two lines, one arrow per bin
        and the 16 bin numbers as its texts, the wedges as its patches, and
        the name with Rf and Rg in the title.

    Raises
    ------
    ValueError
        When the light cannot be rated, or its TM-30 metrics are undefined
        (a CCT outside 1000-25000 K or |Duv| above 0.05).

    Examples
    --------
    >>> import matplotlib, numpy as np, tinta.plot
    >>> matplotlib.use("Agg")
    >>> ax = tinta.plot.vector_graphic(np.full(39, 100.0))
    >>> ax.get_title(), [line.get_label() for line in ax.lines]
    ('Rf 95  Rg 104', ['reference', 'test'])
    """
    from matplotlib.patches import Wedge

    values, wavelengths, name, _ = _light(spectrum, wavelengths, name)
    values = np.asarray(values)
    result = tinta.rate(values[np.newaxis] if values.ndim == 1 else values, wavelengths=wavelengths,
                        keys=["rf", "rg", "rcs_h", "rhs_h"])
    if len(result["error"]) != 1:
        raise ValueError(f"spectrum must be one light, not of shape {values.shape}")
    if result["error"][0]:
        raise ValueError(f"the light cannot be rated: {result['error'][0]}")
    chroma = 1 + result["rcs_h"][0].astype(float) / 100
    hue = result["rhs_h"][0].astype(float)
    if np.isnan(chroma).any() or np.isnan(hue).any():
        raise ValueError("the TM-30 metrics are not defined for this light: its CCT lies outside "
                         "1000-25000 K or it lies more than 0.05 off the Planckian locus")
    ax = _axes(ax)
    angles = (np.arange(16) + 0.5) * np.pi / 8
    cos, sin = np.cos(angles), np.sin(angles)
    x, y = chroma * cos - hue * sin, chroma * sin + hue * cos
    limit = max(1.5, float(np.max(np.abs(np.concatenate([x, y])))) + 0.25)
    for j in range(16):
        ax.add_patch(Wedge((0, 0), limit * 1.5, 22.5 * j, 22.5 * (j + 1), facecolor=HUE_BIN_COLOURS[j],
                           alpha=0.35, edgecolor="white", linewidth=0.5, zorder=0))
    circle = np.linspace(0, 2 * np.pi, 361)
    ax.plot(np.cos(circle), np.sin(circle), color="black", linewidth=1.5, label="reference")
    ax.plot(np.append(x, x[0]), np.append(y, y[0]), color="red", linewidth=2, label="test")
    for j in range(16):
        ax.annotate("", xy=(x[j], y[j]), xytext=(cos[j], sin[j]),
                    arrowprops={"arrowstyle": "-|>", "color": HUE_BIN_COLOURS[j], "linewidth": 1.5,
                                "shrinkA": 0, "shrinkB": 0})
    edge = limit - 0.12
    for j in range(16):
        ax.text(edge * cos[j], edge * sin[j], str(j + 1), ha="center", va="center", fontsize="small",
                color="0.15")
    _title(ax, name, f"Rf {result['rf'][0]:.0f}  Rg {result['rg'][0]:.0f}")
    ax.set_aspect("equal")
    ax.set_xlim(-limit, limit)
    ax.set_ylim(-limit, limit)
    ax.set_xticks([])
    ax.set_yticks([])
    ax.set_xlabel("a' (CAM02-UCS), relative to the reference chroma")
    ax.set_ylabel("b' (CAM02-UCS), relative to the reference chroma")
    ax.legend(fontsize="small", loc="lower right", framealpha=0.9)
    return ax
