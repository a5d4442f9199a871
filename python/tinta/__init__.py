"""Tinta: how well a light renders object colours, from numpy.

The package rates lights on the same core as the window and ``tinta-rate``,
so the numbers agree with them to the bit.

Functions
---------
rate
    Rate many lights at once, records or measured spectra; a dict of numpy
    arrays.
read
    The lights of a spectrum file of any layout, as `Spectrum` tuples.
gamut
    The nine lightness slices of one light's maximum gamut.
records
    The 39-value records of measured spectra, as `rate` resamples them.
report
    The page of one light (spectrum, capacity, colorimetry, CIE 13.3,
    TM-30) as PDF, SVG or PNG, the page ``tinta-rate report`` draws.
mix
    The channel weights of a multi-channel light that reach a target white
    with the best value of a key, as ``tinta-rate mix`` finds them.

Warnings are of the class `TintaWarning`, so that they can be filtered:
``warnings.simplefilter("ignore", tinta.TintaWarning)``.

Modules
-------
tinta.dask
    The same rating on dask arrays, for work beyond one machine.
tinta.plot
    matplotlib plots of one light.
"""

import operator
import os
import types
import typing
import warnings

import numpy as np

from . import _core

__all__ = ["rate", "mix", "read", "gamut", "records", "report", "Spectrum", "TintaWarning", "BANDS_NM", "KEYS", "MEASURED_KEYS",
           "METRIC_KEYS", "HUE_BIN_COLOURS", "__version__"]

#: Tinta's version, that of the window and tinta-rate built with it.
__version__ = _core.__version__


class TintaWarning(UserWarning):
    """A remark of Tinta's on its input (negative readings set to 0, a range
    short of 380-780 nm, a light of a table left out), not a failure."""

#: The wavelengths, in nm, of the 39 values of a record: 380, 390, ..., 760.
BANDS_NM = np.arange(380, 770, 10)

#: The colours of the 16 hue bins of ANSI/IES TM-30-20, bin 1 first, as
#: "#rrggbb": those of the report's page and of tinta.plot.vector_graphic.
HUE_BIN_COLOURS = tuple(_core.hue_bin_colours())


def _columns(measured, metrics=False):
    """(key, values per light) of the numeric outputs of `rate`."""
    return tuple(_core.columns(measured, metrics))


#: The keys of the dict that `rate` returns for 39-value records, in order.
KEYS = tuple(key for key, _ in _columns(False)) + ("error",)

#: The keys for measured spectra (``wavelengths=`` given), in order.
MEASURED_KEYS = tuple(key for key, _ in _columns(True)) + ("error",)

#: The keys of text, str arrays: what the lights measure, and its unit.
_TEXT_KEYS = ("quantity", "unit")


def _with_text_keys(keys):
    """keys with quantity and unit where tinta-rate's json has them: before
    the photometric quantities."""
    keys = list(keys)
    at = keys.index("illuminance") if "illuminance" in keys else len(keys)
    return tuple(keys[:at]) + _TEXT_KEYS + tuple(keys[at:])


#: The keys that ``metrics=True`` adds, in order.
METRIC_KEYS = _with_text_keys(key for key, _ in _columns(False, True) if key not in KEYS)


class Spectrum(typing.NamedTuple):
    """One light of a spectrum file, as `read` gives it.

    Attributes
    ----------
    name : str
        The light's name: the file's name without its extension for a file
        of one light, else its column header or its row's first field.
    wavelengths : numpy.ndarray or None
        The measured wavelengths in nm, float32, ascending; None for a
        39-value record (380, 390, ..., 760 nm).
    values : numpy.ndarray
        The spectral power at those wavelengths, float32: relative, or in
        the SI unit of quantity.
    quantity : str
        What the values measure: ``"irradiance"`` (W/m2/nm), ``"radiance"``
        (W/sr/m2/nm), ``"flux"`` (W/nm) or ``"relative"``, as the file says
        (a meter's export, TM-27-14's SpectralQuantity, a column header
        naming quantity and unit); a file that does not say is relative.
    unit : str or None
        The unit of the values, None for a relative light.
    description : str
        TM-27-14's Header/Description, else "".
    reported : dict of str to str
        What the file states beside the spectrum, as written: a meter's
        key-value lines, TM-27-14's header fields.

    The first three are those of earlier versions, so ``name, wavelengths,
    values = light[:3]`` still works.  Passing them on, as
    ``tinta.rate(s.values[np.newaxis], wavelengths=s.wavelengths,
    quantity=s.quantity)``, rates either kind as tinta-rate does.
    """

    name: str
    wavelengths: typing.Optional[np.ndarray]
    values: np.ndarray
    quantity: str = "relative"
    unit: typing.Optional[str] = None
    description: str = ""
    reported: typing.Mapping[str, str] = types.MappingProxyType({})


def _check_kind_and_shape(dtype, shape, what, ndim, width=39):
    if dtype.kind not in "fiu":
        raise TypeError(f"{what} must hold real numbers, not {dtype}")
    if len(shape) != ndim or shape[-1] != width:
        wanted = f"({width},)" if ndim == 1 else f"(N, {width})"
        hint = f"; one light is {what}[np.newaxis]" if ndim == 2 and shape == (width,) else ""
        raise ValueError(f"{what} must have shape {wanted}, not {shape}{hint}")


def _float32(values, what, ndim, width=39):
    """values as a C-ordered float32 array, after checking its kind and shape.

    This is the one conversion a call makes; an array that is already
    float32 and C-ordered passes through uncopied.
    """
    array = np.asarray(values)
    _check_kind_and_shape(array.dtype, array.shape, what, ndim, width)
    # Values beyond single precision become infinite here; the core then
    # refuses them with their position.
    with np.errstate(over="ignore"):
        return np.ascontiguousarray(array, dtype=np.float32)


def _wavelengths(wavelengths):
    """None, or the wavelengths as float32; the core checks their order."""
    if wavelengths is None:
        return None
    array = np.asarray(wavelengths)
    if array.ndim != 1:
        raise ValueError(f"wavelengths must be a 1-D array, not of shape {array.shape}")
    return _float32(array, "wavelengths", 1, len(array))


def _width(wavelengths):
    return len(BANDS_NM) if wavelengths is None else len(wavelengths)


_MAX_THREADS = 1 << 16


def _thread_count(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool):
        raise TypeError("threads must be a whole number or None, not a bool")
    try:
        count = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads must be a whole number or None, not {type(threads).__name__}") from None
    if not 1 <= count <= _MAX_THREADS:
        raise ValueError(f"threads must be at least 1 and at most {_MAX_THREADS}, not {count}")
    return count


def _keys(keys):
    """None, or keys as a list of str; the core checks that each is a key."""
    if keys is None:
        return None
    if isinstance(keys, (str, bytes)):
        raise TypeError(f"keys must be a list of str, not one {type(keys).__name__}: keys=[{keys!r}]")
    keys = list(keys)
    for key in keys:
        if not isinstance(key, str):
            raise TypeError(f"keys must be a list of str, but it holds {key!r}")
    return keys


def _quantity_keywords(quantity, unit, illuminance):
    """quantity=, unit= and illuminance= as the core takes them."""
    for name, value in (("quantity", quantity), ("unit", unit)):
        if value is not None and not isinstance(value, str):
            raise TypeError(f"{name} must be a str or None, not {type(value).__name__}")
    if illuminance is not None:
        if isinstance(illuminance, bool) or not isinstance(illuminance, (int, float, np.integer, np.floating)):
            raise TypeError(f"illuminance must be a number in lx or None, not {type(illuminance).__name__}")
        illuminance = float(illuminance)
    return quantity or "", unit or "", illuminance


def _rate_rows(spectra, *, wavelengths=None, metrics=False, keys=None, threads=None, first_row=0,
               quantity=None, unit=None, illuminance=None):
    """`rate` for the blocks of tinta.dask: first_row offsets the row
    numbers in messages."""
    wavelengths = _wavelengths(wavelengths)
    keys = _keys(keys)
    chosen = _quantity_keywords(quantity, unit, illuminance)
    name, si_unit = _core.quantity(*chosen)
    rows = _zero_negatives(_float32(spectra, "spectra", 2, _width(wavelengths)), first_row, stacklevel=4)
    numeric = None if keys is None else [key for key in keys if key not in _TEXT_KEYS]
    result = _core.rate(rows, wavelengths, bool(metrics), _thread_count(threads), first_row, numeric, *chosen)
    text = [key for key in _TEXT_KEYS if (key in keys if keys is not None else metrics)]
    if not text:
        return result
    rated = result["error"] == ""
    values = {"quantity": name, "unit": si_unit}
    for key in text:
        column = np.full(len(rated), None, dtype=object)
        column[rated] = values[key]
        result[key] = column
    order = [key for key in keys if key != "error"] if keys is not None else \
        _with_text_keys(key for key in result if key not in _TEXT_KEYS + ("error",))
    return {key: result[key] for key in list(dict.fromkeys(order)) + ["error"]}


def _zero_negatives(rows, first_row, stacklevel):
    """rows with every negative value set to 0, as tinta-rate and the readers
    do (a copy when there is any, so the caller's array is left as it is),
    and one warning naming the lights that had them.  A light left without
    power then gets its error from the rating."""
    if rows.size == 0:
        return rows
    lows = rows.min(axis=1)
    if not np.isfinite(lows).all():
        return rows  # refused as it is, naming the value
    lights = np.flatnonzero(lows < 0)
    if lights.size == 0:
        return rows
    shown = ", ".join(str(first_row + int(i)) for i in lights[:5])
    more = f" and {lights.size - 5} more" if lights.size > 5 else ""
    warnings.warn(
        f"negative values set to 0 in {lights.size} "
        f"{'light' if lights.size == 1 else 'lights'} (row {shown}{more})",
        TintaWarning,
        stacklevel=stacklevel,
    )
    return np.maximum(rows, 0)


def rate(spectra, *, wavelengths=None, metrics=False, keys=None, threads=None, quantity=None, unit=None,
         illuminance=None):
    """Rate lights: 39-value records, or measured spectra at any step.

    Parameters
    ----------
    spectra : array_like, shape (N, 39) or (N, len(wavelengths))
        Relative spectral power of each light, one light per row: at 380,
        390, ..., 760 nm (see `BANDS_NM`), or at `wavelengths`.  Any real
        dtype; converted once to float32, the precision of the core.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of measured spectra, strictly ascending, at any
        step.  Each spectrum is interpolated linearly to every nanometre from
        380 to 780 nm (zero outside the measured range) and rated as the
        39 means of its 10-nm bands, 380-389 nm ... 760-769 nm, and on its
        1-nm values from 380 to 769 nm for ``capacity_1nm``.
    metrics : bool, optional
        Add the colour-quality metrics of ``tinta-rate --metrics`` (see
        `METRIC_KEYS`): ``cct`` (K,
        Ohno 2013), ``duv``, ``ra`` and ``r`` (N, 14) of CIE 13.3, ``rf``
        and ``rg`` of CIE 224 / IES TM-30 with the hue bins ``rf_h``,
        ``rcs_h`` and ``rhs_h`` (N, 16; ``rcs_h`` in %, ``rhs_h`` a
        fraction), ``rf_skin``, ``rf_ces`` (N, 99) and ``annex_e`` (N, 3),
        an object array of TM-30-20 Annex E's preference, vividness and
        fidelity levels ("P1" ... "F3", None where none is met), and the
        CIE S 026 quantities ``{a}_irradiance`` (mW/m2), ``{a}_edi`` (lx),
        ``{a}_elr`` (mW/lm) and ``{a}_der`` for each ``a`` of ``s_cone``,
        ``m_cone``, ``l_cone``, ``rhodopic`` and ``melanopic`` (the
        irradiance and EDI NaN for relative spectra, which these are).
        They are computed on the 1-nm spectrum: the measured one, or
        a record's values taken as samples at 380, 390, ..., 760 nm.  A
        metric undefined for a light (a rendering index outside 1000-25000 K
        or beyond |Duv| 0.05) is NaN.
    keys : sequence of str, optional
        Compute and return only these keys (and ``error``), in this order:
        any key of `KEYS`, `MEASURED_KEYS` for measured spectra, or
        `METRIC_KEYS`, whatever ``metrics`` says.  Only what they need is
        computed: the gamut search only for ``areas``, ``volume`` and
        ``capacity``, the 1-nm one only for ``capacity_1nm``, the metrics
        only for theirs, so that ``keys=["cct", "ra"]`` costs the metrics
        alone.
    threads : int, optional
        Number of threads to rate on; None for one per core.  The results
        do not depend on it.
    quantity : str, optional
        What the values measure, as ``tinta-rate --quantity``:
        ``"irradiance"``, ``"radiance"``, ``"flux"`` or ``"relative"`` (the
        default).  With metrics an irradiance gets ``illuminance`` (lx) and
        ``ppfd`` (µmol/m2/s), a radiance ``luminance`` (cd/m2), a flux
        ``luminous_flux`` (lm); the others are NaN.
    unit : str, optional
        The unit of the values, as ``--unit``: W, mW, uW or µW per nm, per
        m2 or cm2, per sr, e.g. ``"mW/m2/nm"``; implies its quantity and
        must fit ``quantity``.  Default: the quantity's SI unit.
    illuminance : float, optional
        Take every light as an irradiance scaled to this illuminance in lx,
        as ``--illuminance``.

    Returns
    -------
    dict of str to numpy.ndarray
        The keys are those of ``tinta-rate --format json`` apart from
        ``name`` (see `KEYS`): ``x``, ``y``, ``un``, ``vn``, ``efficacy``,
        ``red``, ``green``, ``blue``, ``volume`` and ``capacity`` of shape
        (N,), ``areas`` of shape (N, 9) for L* = 10 ... 90, all float32
        (``red``, ``green``, ``blue`` hold whole numbers 0 ... 255), and
        ``error``, a str array: why a light cannot be rated, ``""`` for the
        lights that can.  Measured spectra get ``capacity_1nm``, the smallest
        step ``step_nm`` and ``range_nm`` (N, 2), first and last wavelength,
        too (see `MEASURED_KEYS`).  The numeric values of a light that cannot be
        rated are NaN.  With metrics, ``quantity`` and ``unit`` are object
        arrays of str (``unit`` None for a relative light; both None for a
        light that cannot be rated).

    Raises
    ------
    TypeError
        When spectra does not hold real numbers, threads is not a whole
        number, keys is not a list of str, quantity or unit is not a str or
        illuminance not a number.
    ValueError
        When spectra does not have shape (N, 39) or (N, len(wavelengths)),
        or holds a value that is not finite in single precision; when
        wavelengths has fewer than two values, or values that are not
        finite or do not ascend strictly; when threads is not in 1 ...
        65536; when a key is not one of this input's; when quantity or unit
        is not one, the unit does not fit the quantity, or illuminance is
        not above 0 or comes with a unit or a quantity other than
        irradiance.  A batch of no lights
        gives arrays of no rows.
    KeyboardInterrupt
        On Ctrl-C: the rating stops within a few hundredths of a second.

    Examples
    --------
    >>> import numpy as np, tinta
    >>> result = tinta.rate(np.array([np.full(39, 100.0), np.zeros(39)]))
    >>> print(round(float(result["capacity"][0]), 2), result["areas"].shape)
    1.0 (2, 9)
    >>> np.isnan(result["capacity"][1]), result["error"][1] != ""
    (True, True)
    """
    return _rate_rows(spectra, wavelengths=wavelengths, metrics=metrics, keys=keys, threads=threads,
                      quantity=quantity, unit=unit, illuminance=illuminance)


def read(path):
    r"""The lights of a spectrum file.

    Parameters
    ----------
    path : str or os.PathLike
        A spectrum file in any layout tinta-rate reads, told from its
        content: two-column text, a spectral table (a column of wavelengths,
        a column per light), IES TM-27-14 XML, an UPRtek or Sekonic export,
        Tinta's 39-value ``.spd`` file, or a table with a light per row.

    Returns
    -------
    list of Spectrum
        The lights in the file's order.  Negative readings are already 0.
        The reader's remarks (negative readings, a range short of 380-780
        nm) and any light of a table that cannot be read, which is left
        out, are reported as warnings.

    Raises
    ------
    FileNotFoundError
        When there is nothing at path.
    IsADirectoryError
        When path is a folder.
    ValueError
        When path is not a regular file, is too large, is not a spectrum
        file of any layout, or holds no light that can be read; the message
        names the file and line.

    Examples
    --------
    >>> import pathlib, tempfile, tinta
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "lamp.csv"
    >>> _ = path.write_text("nm,power\n380,0.5\n580,1.0\n780,0.5\n")
    >>> (lamp,) = tinta.read(path)
    >>> lamp.name, lamp.wavelengths.tolist(), lamp.values.tolist()
    ('lamp', [380.0, 580.0, 780.0], [0.5, 1.0, 0.5])
    """
    path = os.fspath(path)
    lights, notes = _read(path)
    for note in notes:
        warnings.warn(f"{path}: {note}", TintaWarning, stacklevel=2)
    return lights


def _read(path):
    """`read` with the reader's remarks returned, not warned: ([Spectrum],
    [remark naming the light]), for tinta.dask's threads, which cannot catch
    warnings each for itself."""
    if not os.path.lexists(path):
        raise FileNotFoundError(f"no such file: {path}")
    if os.path.isdir(path):
        raise IsADirectoryError(f"{path} is a folder; tinta.read reads one file, tinta-rate rates a folder")
    lights, notes = _core.read(path)
    return [Spectrum(*light) for light in lights], notes


def gamut(spectrum, *, wavelengths=None):
    """The maximum gamut of one light, slice by slice.

    Parameters
    ----------
    spectrum : array_like, shape (39,) or (len(wavelengths),)
        Relative spectral power at 380, 390, ..., 760 nm, or at wavelengths.
    wavelengths : array_like, shape (W,), optional
        The wavelengths in nm of a measured spectrum, resampled as `rate`
        does; the gamut is that of its 39-value record.

    Returns
    -------
    list of numpy.ndarray
        Nine int16 arrays of shape (n, 2), for L* = 10, 20, ..., 90: the u*,
        v* boundary points of that slice in order, with the light as the
        reference white; the points a gamut file holds.

    Raises
    ------
    TypeError
        When spectrum does not hold real numbers.
    ValueError
        When spectrum does not have shape (39,) or (len(wavelengths),),
        holds a value that is not finite in single precision, when
        wavelengths are not usable (see `rate`), or when the light cannot be
        rated.

    Examples
    --------
    >>> import numpy as np, tinta
    >>> slices = tinta.gamut(np.full(39, 100.0))
    >>> len(slices), slices[4].shape[1], slices[4].dtype
    (9, 2, dtype('int16'))
    """
    wavelengths = _wavelengths(wavelengths)
    return _core.gamut(_float32(spectrum, "spectrum", 1, _width(wavelengths)), wavelengths)


def records(spectra, *, wavelengths):
    """The 39-value records of measured spectra, by `rate`'s resampling.

    Parameters
    ----------
    spectra : array_like, shape (N, len(wavelengths))
        Measured spectra, one light per row.
    wavelengths : array_like, shape (W,)
        Their wavelengths in nm, strictly ascending.

    Returns
    -------
    numpy.ndarray
        float32 of shape (N, 39): each spectrum's means over the 10-nm bands
        380-389 nm ... 760-769 nm of its linear interpolation to every
        nanometre, the record `rate` rates it as.

    Raises
    ------
    TypeError, ValueError
        As `rate` does for such spectra and wavelengths.

    Examples
    --------
    >>> import numpy as np, tinta
    >>> tinta.records([[1.0, 1.0]], wavelengths=[380, 780]).shape
    (1, 39)
    """
    wavelengths = _wavelengths(wavelengths)
    if wavelengths is None:
        raise TypeError("records needs the wavelengths of the measured spectra")
    return _core.records(_float32(spectra, "spectra", 2, len(wavelengths)), wavelengths)


_PAGE_FORMATS = ("pdf", "svg", "png")


def report(light, path, *, format=None, paper="a4"):
    r"""Draw the page of one light, as ``tinta-rate report`` does.

    Parameters
    ----------
    light : Spectrum, str, os.PathLike or array_like of shape (39,)
        A `Spectrum` of `read` (measured or a record), the path of a
        spectrum file holding one light, or the 39 values at 380, 390, ...,
        760 nm (named after ``path``).
    path : str or os.PathLike
        Where the page goes.  A file there is replaced, whole or not at all.
    format : {"pdf", "svg", "png"}, optional
        By default from the extension of ``path``, else "pdf".  A PNG is
        drawn at 150 pixels to the inch (1240 x 1754 pixels on A4, 1275 x
        1650 on Letter).
    paper : {"a4", "letter"}
        The sheet, portrait.

    Returns
    -------
    str or os.PathLike
        ``path``, as given.

    Raises
    ------
    ValueError
        For an unknown format or paper, a file that holds no light or more
        than one, values that are not finite, or a light that cannot be
        rated.
    OSError
        When the page cannot be written; nothing is left at ``path`` then.

    Examples
    --------
    >>> import pathlib, tempfile, tinta
    >>> folder = pathlib.Path(tempfile.mkdtemp())
    >>> tinta.report([100.0] * 39, folder / "equal.pdf").name
    'equal.pdf'
    """
    target = os.fsdecode(path)
    if format is None:
        extension = os.path.splitext(target)[1].lower().lstrip(".")
        format = extension if extension in _PAGE_FORMATS else "pdf"
    if not isinstance(format, str) or format.lower() not in _PAGE_FORMATS:
        raise ValueError(f'format must be "pdf", "svg" or "png", not {format!r}')
    if not isinstance(paper, str) or paper.lower() not in ("a4", "letter"):
        raise ValueError(f'paper must be "a4" or "letter", not {paper!r}')
    if isinstance(light, (str, os.PathLike)):
        source = os.fspath(light)
        if not os.path.lexists(source):
            raise FileNotFoundError(f"no such file: {source}")
        notes = _core.report("", source, None, None, "relative", [], target, format.lower(), paper.lower())
    else:
        quantity, reported = "relative", []
        if isinstance(light, Spectrum):
            name = light.name
            wavelengths = None if light.wavelengths is None else _wavelengths(light.wavelengths)
            values = _float32(light.values, "the light", 1, _width(wavelengths))
            if wavelengths is not None:
                quantity, reported = light.quantity, [(str(k), str(v)) for k, v in light.reported.items()]
        else:
            # A name of bytes that are not UTF-8 gets U+FFFD for them, as the page shows it.
            name = os.fsencode(os.path.splitext(os.path.basename(target))[0]).decode("utf-8", "replace")
            wavelengths = None
            values = _float32(light, "the light", 1)
        notes = _core.report(str(name), None, values, wavelengths, quantity, reported, target, format.lower(),
                             paper.lower())
    for note in notes.splitlines():
        warnings.warn(note, TintaWarning, stacklevel=2)
    return path


from ._mix import mix  # noqa: E402  (it needs _core, imported above)
