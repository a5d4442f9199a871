"""matplotlib plots of one light.

Each function takes one light's spectrum (and ``wavelengths=`` for measured
data) and an optional ``ax=``, draws on that Axes or on a new figure's, and
returns the Axes.  Nothing here picks a backend, so the plots work on Agg.
"""

import numpy as np

import tinta

__all__ = ["gamut", "spectrum"]


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.figure().add_subplot()


def gamut(spectrum, *, wavelengths=None, ax=None):
    """The nine slices of a light's maximum gamut in the u*v* plane.

    Parameters
    ----------
    spectrum : array_like, shape (39,) or (len(wavelengths),)
        The light, as for `tinta.gamut`.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum.
    ax : matplotlib.axes.Axes, optional
        Where to draw; a new figure's Axes when None.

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
