"""tinta.rate on dask arrays.

The rating of a block of rows is `tinta.rate` itself, run wherever dask
puts the block: on the threads of a laptop or on the workers of a
``distributed`` cluster.  The results equal `tinta.rate` on the same data
bit for bit, since each light is rated on its own.
"""

import functools
import inspect
import operator

import numpy as np

import tinta

__all__ = ["rate"]


def _rate_block(block, kw, block_info=None):
    first_row = block_info[0]["array-location"][0][0] if block_info else 0
    return tinta._rate_rows(block, first_row=first_row, **dict(kw))


def rate(array, **kw):
    """Rate the rows of a dask array, block by block.

    Parameters
    ----------
    array : dask.array.Array, shape (N, W)
        The spectra, one light per row, as for `tinta.rate`: W is 39, or
        len(wavelengths) for measured spectra.  Chunked along the rows;
        chunks along the columns are joined.
    **kw
        The keywords of `tinta.rate`.  ``threads`` counts the threads per
        block; it is 1 unless given, since dask already rates blocks side by
        side.

    Returns
    -------
    dict of str to dask.array.Array
        The keys, shapes and dtypes of `tinta.rate`, chunked along the rows
        as array is.  Each block is rated once for all keys when they are
        computed together, as ``dask.compute(result)`` does; computing keys
        one at a time rates the blocks again for each.

    Raises
    ------
    TypeError
        When array is not a dask array or does not hold real numbers.
    ValueError
        When array does not have shape (N, W) or holds no light, or the
        keywords are not usable.  A value that is not finite is refused with
        ValueError when its block is computed, naming its row in array.

    Examples
    --------
    >>> import dask, dask.array as da, numpy as np, tinta, tinta.dask
    >>> spectra = da.from_array(np.full((6, 39), 100.0), chunks=(4, 39))
    >>> (result,) = dask.compute(tinta.dask.rate(spectra), scheduler="threads")
    >>> result["areas"].shape, bool((result["capacity"] == tinta.rate(np.full((6, 39), 100.0))["capacity"]).all())
    ((6, 9), True)
    """
    import dask.array as da
    import dask.base

    if not isinstance(array, da.Array):
        raise TypeError(f"array must be a dask.array.Array, not {type(array).__name__}; tinta.rate takes numpy arrays")
    kw = {"threads": 1, **kw}
    inspect.signature(tinta.rate).bind(None, **kw)  # a misspelt keyword fails now, not on the workers
    tinta._thread_count(kw["threads"])
    wavelengths = tinta._wavelengths(kw.get("wavelengths"))
    if wavelengths is not None:
        tinta._records(np.empty((0, len(wavelengths))), wavelengths)  # refuses them now if it would later
        kw["wavelengths"] = wavelengths
    tinta._check_kind_and_shape(array.dtype, array.shape, "array", 2, tinta._width(wavelengths))
    if array.shape[0] == 0:
        raise ValueError(f"array holds no lights: its shape is {array.shape}")
    if len(array.chunks[1]) > 1:
        array = array.rechunk({1: -1})

    token = dask.base.tokenize(array, kw)
    # One task per block rates it, and a small task per key takes that key's
    # array out, so the spectra travel once and every key shares the rating.
    # The blocks of `rated` are dicts, not arrays: it is never computed as an
    # array itself.
    rated = array.map_blocks(
        functools.partial(_rate_block, kw=tuple(sorted(kw.items()))),
        drop_axis=1,
        dtype=object,
        meta=np.empty((0,), dtype=object),
        name=f"tinta-rate-{token}",
    )
    result = {}
    for key, width in tinta._columns(wavelengths is not None, bool(kw.get("metrics"))):
        extra = {} if width == 1 else {"new_axis": 1, "chunks": (array.chunks[0], (width,))}
        meta = np.empty((0,) * (1 if width == 1 else 2), dtype=np.float32)
        result[key] = rated.map_blocks(operator.itemgetter(key), dtype=np.float32, meta=meta,
                                       name=f"tinta-{key}-{token}", **extra)
    # The width of the str blocks differs; joining them widens to the longest.
    result["error"] = rated.map_blocks(operator.itemgetter("error"), dtype=np.str_,
                                       meta=np.empty((0,), dtype=np.str_), name=f"tinta-error-{token}")
    return result
