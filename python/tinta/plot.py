"""matplotlib plots of one light.

Each function takes one light's spectrum (and ``wavelengths=`` for measured
data) and an optional ``ax=``, draws on that Axes or on a new figure's, and
returns the Axes.  Nothing here picks a backend, so the plots work on Agg.
"""

import numpy as np

import tinta

__all__ = ["gamut", "spectrum", "vector_graphic"]


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.figure().add_subplot()


# The parameters of a plot of one rated light, written once: each docstring
# that holds the line "{light parameters: FUNCTION}" gets them there, with
# the function whose input the spectrum is.
_LIGHT_PARAMETERS = """\
    spectrum : array_like, shape (39,) or (len(wavelengths),)
        The light, as for {function}.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum.
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's Axes when None.
"""


def _light_parameters(function):
    head, marker, tail = function.__doc__.partition("    {light parameters: ")
    name, _, tail = tail.partition("}\n")
    function.__doc__ = head + _LIGHT_PARAMETERS.format(function=name) + tail
    return function


@_light_parameters
def gamut(spectrum, *, wavelengths=None, ax=None):
    """The nine slices of a light's maximum gamut in the u*v* plane.

    Parameters
    ----------
    {light parameters: `tinta.gamut`}

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, with one closed outline per slice labelled by its L*,
        darker for darker slices, and equal scales on both axes.

    Examples
    --------
    >>> import matplotlib, numpy as np, tinta.plot
    >>> matplotlib.use("Agg")
    >>> ax = tinta.plot.gamut(np.full(39, 100.0))
    >>> len(ax.lines), ax.get_xlabel()
    (9, 'u*')
    """
    import matplotlib

    ax = _axes(ax)
    colours = matplotlib.colormaps["viridis"]
    for n, points in enumerate(tinta.gamut(spectrum, wavelengths=wavelengths)):
        closed = np.vstack([points, points[:1]]) if len(points) else points
        ax.plot(closed[:, 0], closed[:, 1], color=colours(n / 8), label=f"L* = {10 * (n + 1)}")
    ax.set_xlabel("u*")
    ax.set_ylabel("v*")
    ax.set_aspect("equal", adjustable="datalim")
    ax.grid(True, color="0.9", linewidth=0.5)
    ax.legend(fontsize="small", loc="upper left", bbox_to_anchor=(1.02, 1))
    return ax


def spectrum(spectrum, *, wavelengths=None, ax=None):
    """A light's spectrum.

    Parameters
    ----------
    spectrum : array_like, shape (39,) or (len(wavelengths),)
        The light: a 39-value record, drawn as the steps the analysis uses
        (each value over its 10 nm), or a measured spectrum.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum; it is drawn as a line,
        with the 39 band means of `tinta.rate`'s resampling as steps over
        it.
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's Axes when None.

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, wavelength in nm across, relative power up.

    Examples
    --------
    >>> import matplotlib, numpy as np, tinta.plot
    >>> matplotlib.use("Agg")
    >>> nm = np.arange(380, 781, 5)
    >>> ax = tinta.plot.spectrum(np.exp(-((nm - 550) / 40.0) ** 2), wavelengths=nm)
    >>> [line.get_label() for line in ax.lines]
    ['measured', 'band means']
    """
    ax = _axes(ax)
    edges = np.append(tinta.BANDS_NM, tinta.BANDS_NM[-1] + 10)
    if wavelengths is None:
        values = tinta._float32(spectrum, "spectrum", 1)
        ax.stairs(values, edges, label="record")
    else:
        nm = tinta._wavelengths(wavelengths)
        values = tinta._float32(spectrum, "spectrum", 1, len(nm))
        ax.plot(nm, values, label="measured")
        means = tinta._records(values[np.newaxis], nm)[0]
        ax.plot(edges, np.append(means, means[-1]), drawstyle="steps-post", label="band means")
    ax.set_xlabel("wavelength (nm)")
    ax.set_ylabel("relative power")
    ax.legend(fontsize="small")
    return ax


@_light_parameters
def vector_graphic(spectrum, *, wavelengths=None, ax=None):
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

    Parameters
    ----------
    {light parameters: `tinta.rate` with ``metrics=True``}

    Returns
    -------
    matplotlib.axes.Axes
        The Axes, with the reference circle, the test light's closed
        polygon through its 16 points, one arrow per bin and Rf and Rg in
        the title.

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
    import matplotlib

    values = tinta._float32(spectrum, "spectrum", 1, tinta._width(wavelengths))
    result = tinta.rate(values[np.newaxis], wavelengths=wavelengths, metrics=True)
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
    circle = np.linspace(0, 2 * np.pi, 361)
    ax.plot(np.cos(circle), np.sin(circle), color="0.3", linewidth=1, label="reference")
    ax.plot(np.append(x, x[0]), np.append(y, y[0]), color="red", linewidth=1.5, label="test")
    hues = matplotlib.colormaps["hsv"]
    for j in range(16):
        ax.annotate("", xy=(x[j], y[j]), xytext=(cos[j], sin[j]),
                    arrowprops={"arrowstyle": "->", "color": hues(j / 16)})
    ax.set_title(f"Rf {result['rf'][0]:.0f}  Rg {result['rg'][0]:.0f}")
    ax.set_aspect("equal")
    limit = max(1.3, float(np.max(np.abs(np.concatenate([x, y])))) + 0.1)
    ax.set_xlim(-limit, limit)
    ax.set_ylim(-limit, limit)
    ax.set_xticks([])
    ax.set_yticks([])
    ax.legend(fontsize="small", loc="upper right")
    return ax
