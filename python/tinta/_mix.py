"""The channel weights of a multi-channel light: `mix`, exported as tinta.mix."""

import os

import numpy as np

from . import _core

__all__ = ["mix"]


def _channel_list(channels, wavelengths):
    """channels as [(name, float32 values, float64 wavelengths or None)]."""
    if isinstance(channels, (list, tuple)) and channels and all(
        hasattr(c, "values") and hasattr(c, "name") for c in channels
    ):
        out = []
        for c in channels:
            nm = None if c.wavelengths is None else np.ascontiguousarray(c.wavelengths, dtype=np.float64)
            out.append((str(c.name), np.ascontiguousarray(c.values, dtype=np.float32), nm))
        return out
    rows = np.asarray(channels)
    if rows.dtype.kind not in "fiu":
        raise TypeError(f"channels must hold real numbers or be a list of Spectrum, not {rows.dtype}")
    if rows.ndim != 2:
        raise ValueError(f"channels must be an (N, M) array or a list of Spectrum, not shape {rows.shape}")
    nm = None
    if wavelengths is not None:
        nm = np.ascontiguousarray(wavelengths, dtype=np.float64)
        if nm.ndim != 1 or nm.shape[0] != rows.shape[1]:
            raise ValueError(
                f"channels have {rows.shape[1]} values each but wavelengths has shape {nm.shape}; "
                "they cannot be resampled to 1 nm"
            )
    rows = np.ascontiguousarray(rows, dtype=np.float32)
    return [(f"channel {i + 1}", rows[i], nm) for i in range(rows.shape[0])]


def _limits(require):
    if require is None:
        return []
    if not isinstance(require, dict):
        raise TypeError('require must be a dict such as {"ra": (90, None)}')
    limits = []
    for key, bounds in require.items():
        try:
            low, high = bounds
        except (TypeError, ValueError):
            raise ValueError(f"require[{key!r}] must be a pair (low, high), either of them None") from None
        if low is None and high is None:
            raise ValueError(f"require[{key!r}] names no bound")
        if low is not None:
            limits.append((str(key), True, float(low)))
        if high is not None:
            limits.append((str(key), False, float(high)))
    return limits


def mix(channels, *, cct=None, duv=0.0, xy=None, maximise="capacity", minimise=None, require=None,
        wavelengths=None, seed=0):
    """The channel weights that reach a target white with the best value of a key.

    The same search as ``tinta-rate mix``: a mix is sum w_i S_i with w_i >= 0,
    rated on its 1-nm spectrum as ``tinta-rate --metrics`` rates a measured
    light; the mixes that reach the target white form a polytope, which is
    sampled and then searched with Nelder-Mead from its best points.  The
    answer is the same for any number of threads; ``seed`` changes the
    starting points.

    Parameters
    ----------
    channels : array_like, shape (N, M), or list of Spectrum
        2 to 16 channels at full drive: rows of 39-value records (380, 390,
        ..., 760 nm), or measured at ``wavelengths``; or `Spectrum` tuples
        as `read` gives them, each on its own wavelengths.
    cct : float or sequence of float, optional
        The target CCT in K (1000 ... 25000); a sequence gives a row per
        target (a tunable-white curve).  Within 0.1 % of it.
    duv : float, optional
        The target Duv (within 0.0005).
    xy : (float, float), optional
        A CIE 1931 target chromaticity instead of cct (within 0.0005).
    maximise, minimise : str, optional
        The key to raise (default ``capacity``) or to lower: any number key
        of ``tinta-rate --metrics --format json`` (``capacity``, ``rf``,
        ``ra``, ``r9``, ``efficacy``, ``melanopic_der``, ...).
    require : dict, optional
        Limits, ``{"ra": (90, None), "melanopic_der": (None, 0.45)}``: key to
        (lowest, highest), either None.
    wavelengths : array_like, optional
        The wavelengths in nm of an (N, M) channels array.
    seed : int, optional
        Other starting points for the search.

    Returns
    -------
    dict of str to numpy.ndarray
        One row per target: ``target`` (T, 2), CCT and Duv (or x and y);
        ``channels``, the names; ``weights`` (T, N), the largest 1;
        ``feasible`` (T,) bool; ``evaluations`` (T,); ``name``; ``failure``,
        "no mix of these channels reaches ..." where not feasible, else "";
        and every number key of ``tinta-rate --metrics --format json`` for
        the mix (NaN where undefined).

    Raises
    ------
    ValueError
        For a key that is not one, a malformed limit, fewer than 2 or more
        than 16 channels, a channel without power or on wavelengths that
        cannot be resampled, or no target.

    Examples
    --------
    >>> import numpy as np, tinta
    >>> nm = np.arange(380, 781)
    >>> leds = np.stack([np.exp(-(((nm - peak) / 15.0) ** 2)) for peak in (450, 540, 615)])
    >>> result = tinta.mix(leds, wavelengths=nm, cct=4000)
    >>> bool(result["feasible"][0]), result["weights"].shape, round(float(result["cct"][0]))
    (True, (1, 3), 4000)
    """
    if minimise is not None and maximise not in (None, "capacity"):
        raise ValueError("give maximise or minimise, not both")
    if cct is None and xy is None:
        raise ValueError("give a target white: cct= or xy=")
    if cct is not None and xy is not None:
        raise ValueError("give cct= or xy=, not both")
    ccts = None
    if cct is not None:
        ccts = [float(k) for k in np.atleast_1d(np.asarray(cct, dtype=np.float64))]
    target_xy = None
    if xy is not None:
        x, y = (float(v) for v in xy)
        target_xy = (x, y)
    objective = minimise if minimise is not None else (maximise or "capacity")
    result = _core.mix(
        _channel_list(channels, wavelengths),
        ccts,
        float(duv),
        target_xy,
        str(objective),
        minimise is None,
        _limits(require),
        int(seed),
        os.cpu_count() or 1,
    )
    result["name"] = np.array(result["name"], dtype=object)
    result["failure"] = np.array(result["failure"], dtype=object)
    return result
