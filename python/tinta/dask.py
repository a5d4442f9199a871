"""tinta.rate on dask arrays, and files rated where they lie.

The rating of a block of rows is `tinta.rate` itself, run wherever dask
puts the block: on the threads of a laptop or on the workers of a
``distributed`` cluster.  The results equal `tinta.rate` on the same data
bit for bit, since each light is rated on its own.  `rate_files` has each
worker read and rate its own share of a list of files, so that only their
names travel to it.

To use a cluster that is already running, connect a client to its
scheduler before computing; dask then runs every graph there::

    from distributed import Client
    client = Client("tcp://scheduler-host:8786")
    frame = tinta.dask.rate_files(paths).compute()

`compute` brings a result of `rate` into this process as `dask.compute`
does, but fetches each block from its worker as soon as it is rated.
"""

import inspect
import operator
import os
import threading

import numpy as np

import tinta

__all__ = ["compute", "rate", "rate_files"]

# A block rated on all of its worker's threads waits for the one before it,
# so that the blocks a worker runs side by side do not share its cores out
# among more threads than it has: one lock per worker (several may share a
# process), and one for a process without workers.
_block_locks = {}
_block_locks_guard = threading.Lock()


def _worker():
    """The distributed worker running this task, or None."""
    try:
        from distributed import get_worker

        return get_worker()
    except (ImportError, ValueError):
        return None


def _worker_threads():
    """The threads of the distributed worker running this task; None (every
    core) outside one."""
    worker = _worker()
    return None if worker is None else getattr(worker, "state", worker).nthreads


def _rate_here(rate, threads):
    """rate(threads) on the threads asked for, or on those of this worker one
    block at a time when threads is None."""
    if threads is not None:
        return rate(threads)
    worker = _worker()
    with _block_locks_guard:
        lock = _block_locks.setdefault(None if worker is None else worker.address, threading.Lock())
    with lock:
        return rate(_worker_threads())


def _rate_block(block, kw, threads, first_row):
    return _rate_here(lambda t: tinta._rate_rows(block, first_row=first_row, threads=t, **dict(kw)), threads)


def _checked(kw):
    """The keywords of tinta.rate, checked now rather than on the workers:
    (the keywords without threads, threads, the empty result they give)."""
    inspect.signature(tinta.rate).bind(None, **kw)  # a misspelt keyword fails here
    kw = dict(kw)
    threads = kw.pop("threads", None)
    if threads is not None:
        threads = tinta._thread_count(threads)
    wavelengths = tinta._wavelengths(kw.get("wavelengths"))
    if wavelengths is not None:
        kw["wavelengths"] = wavelengths
    if kw.get("keys") is not None:
        kw["keys"] = tinta._keys(kw["keys"])
    # An empty batch checks the wavelengths and keys, and gives the keys in
    # their order with the shapes and dtypes of their arrays.
    empty = tinta.rate(np.empty((0, tinta._width(wavelengths)), np.float32), **kw)
    return kw, threads, empty


def rate(array, **kw):
    """Rate the rows of a dask array, block by block.

    Parameters
    ----------
    array : dask.array.Array, shape (N, W)
        The spectra, one light per row, as for `tinta.rate`: W is 39, or
        len(wavelengths) for measured spectra.  Chunked along the rows;
        chunks along the columns are joined.
    **kw
        The keywords of `tinta.rate`.  Without ``threads`` each block is
        rated on every thread of the worker that runs it (every core off a
        cluster), one block at a time per worker; ``threads`` counts the
        threads per block, and blocks then run side by side as dask puts
        them.

    Returns
    -------
    dict of str to dask.array.Array
        The keys, shapes and dtypes of `tinta.rate` (``keys=`` included;
        ``error`` an object array of whole messages), chunked along the rows
        as array is.  Each block is rated once for all keys when they are
        computed together, as ``dask.compute(result)`` and
        ``tinta.dask.compute(result)`` do; computing keys one at a time
        rates the blocks again for each.

    Raises
    ------
    TypeError
        When array is not a dask array or does not hold real numbers.
    ValueError
        When array does not have shape (N, W), or the keywords are not
        usable.  A value that is not finite is refused with ValueError when
        its block is computed, naming its row in array.

    Examples
    --------
    >>> import dask, dask.array as da, numpy as np, tinta, tinta.dask
    >>> spectra = da.from_array(np.full((6, 39), 100.0), chunks=(4, 39))
    >>> (result,) = dask.compute(tinta.dask.rate(spectra), scheduler="threads")
    >>> result["areas"].shape, bool((result["capacity"] == tinta.rate(np.full((6, 39), 100.0))["capacity"]).all())
    ((6, 9), True)
    """
    import dask
    import dask.array as da
    import dask.base

    if not isinstance(array, da.Array):
        raise TypeError(f"array must be a dask.array.Array, not {type(array).__name__}; tinta.rate takes numpy arrays")
    kw, threads, empty = _checked(kw)
    tinta._check_kind_and_shape(array.dtype, array.shape, "array", 2, tinta._width(kw.get("wavelengths")))
    if array.shape[0] == 0:
        return {key: da.from_array(value, chunks=value.shape) for key, value in empty.items()}
    if len(array.chunks[1]) > 1:
        array = array.rechunk({1: -1})

    token = dask.base.tokenize(array, kw, threads)
    # One task per block rates it, and a small task per key takes that key's
    # array out, so the spectra travel once and every key shares the rating.
    # Each block is told its first row (for messages) as an argument.
    kw = tuple(sorted(kw.items()))
    starts = np.cumsum((0,) + array.chunks[0][:-1])
    rated = [dask.delayed(_rate_block, pure=True)(block, kw, threads, int(start),
                                                  dask_key_name=(f"tinta-rate-{token}", i))
             for i, (block, start) in enumerate(zip(array.to_delayed().ravel(), starts))]
    result = {}
    for key, meta in empty.items():
        take = dask.delayed(operator.itemgetter(key), pure=True)
        result[key] = da.concatenate([
            da.from_delayed(take(block, dask_key_name=(f"tinta-{key}-{token}", i)), (rows,) + meta.shape[1:],
                            dtype=meta.dtype, meta=meta)
            for i, (block, rows) in enumerate(zip(rated, array.chunks[0]))])
    return result


def compute(result, scheduler=None):
    """The numpy arrays of a result of `rate`, fetched block by block as the
    blocks are rated.

    ``dask.compute`` on a distributed client waits for the last block before
    it fetches any, so that all of the results cross to this process after
    the rating; here each block's arrays come over (and are copied into
    place) while the other blocks are still being rated, and the workers
    let go of them as they do.

    Parameters
    ----------
    result : dict of str to dask.array.Array
        What `rate` returns, or any dict of dask arrays of known shape;
        other values are returned as they are.
    scheduler : optional
        As for ``dask.compute``: a ``distributed.Client``, a scheduler's
        name, or None for the current one.  On a scheduler other than a
        distributed client, this is ``dask.compute(result)[0]``.

    Returns
    -------
    dict of str to numpy.ndarray
        The keys in the order of result, each array what
        ``dask.compute(result)[0]`` gives, bit for bit, and for `rate`'s
        result what `tinta.rate` gives on the same data.

    Raises
    ------
    TypeError
        When result is not a dict.
    Exception
        What the first block that fails raises, as ``dask.compute`` would;
        the other blocks are then let go.

    Examples
    --------
    >>> import dask.array as da, numpy as np, tinta, tinta.dask
    >>> spectra = da.from_array(np.full((6, 39), 100.0), chunks=(4, 39))
    >>> result = tinta.dask.compute(tinta.dask.rate(spectra), scheduler="threads")
    >>> type(result["capacity"]).__name__, result["areas"].shape
    ('ndarray', (6, 9))
    """
    import dask
    import dask.array as da
    import dask.base

    if not isinstance(result, dict):
        raise TypeError(f"result must be a dict of dask arrays, as tinta.dask.rate returns, not {type(result).__name__}")
    arrays = {key: value for key, value in result.items() if isinstance(value, da.Array)}
    get = dask.base.get_scheduler(scheduler=scheduler, collections=list(arrays.values()))
    client = getattr(get, "__self__", None)
    try:
        from distributed import Client, as_completed
    except ImportError:
        Client = None
    if (Client is None or not isinstance(client, Client)
            or any(np.isnan(size) for value in arrays.values() for size in value.shape)):
        (computed,) = dask.compute(result, scheduler=scheduler)
        return computed

    out = {key: np.empty(value.shape, value.dtype) for key, value in arrays.items()}
    places, futures = _blocks(client, arrays, out)
    done = as_completed(futures, loop=client.loop)
    try:
        for batch in done.batches():
            for future, value in zip(batch, client.gather(batch)):
                for array, place in places[future.key]:
                    array[place] = value
                future.release()  # the worker lets go of the block
    finally:
        # All of them when one fails (its error's traceback holds this frame).
        done.clear()
        for future in futures:
            future.release()
    return {key: out.get(key, value) for key, value in result.items()}


def _blocks(client, arrays, out):
    """The blocks of arrays, computed on client: where each goes in out (a
    list of (array, its place in it) per block, as two arrays may share
    blocks), and their futures."""
    import dask.core

    places, futures = {}, {}
    for key, persisted in zip(arrays, client.persist(list(arrays.values()))):
        offsets = [np.cumsum((0,) + sizes) for sizes in persisted.chunks]
        graph = persisted.__dask_graph__()
        for block in dask.core.flatten(persisted.__dask_keys__()):
            place = tuple(slice(o[i], o[i + 1]) for o, i in zip(offsets, block[1:]))
            places.setdefault(block, []).append((out[key], place))
            futures[block] = graph[block]
    return places, list(futures.values())


def _frame_columns(result, labels):
    """The columns of a data frame from tinta.rate's arrays: one per value,
    headed as tinta-rate's CSV heads them (area10 ... area90)."""
    columns = {}
    for key, values in result.items():
        if values.ndim == 1:
            columns[key] = values
        else:
            for label, column in zip(labels[key], values.T):
                columns[label] = column
    return columns


def _missing(shape, dtype):
    """Values of no light: NaN, or None for words (annex_e)."""
    return np.full(shape, None if dtype == object else np.nan, dtype=dtype)


class _Files:
    """The paths of a partition, one argument that dask does not look into."""

    def __init__(self, paths):
        self.paths = paths


def _rate_file_list(share, kw, threads, labels, keys):
    """The data frame of the lights of share.paths, read and rated here."""
    import pandas as pd

    # The files are read, and their lights laid out in rows and grouped, in
    # C++ on the threads this task rates on.  Each file's lights come in its
    # order, then a row for each light the reader left out (with the reason
    # in error, as tinta-rate gives it a line); a file that cannot be read is
    # one row with why.  The lights of one layout (records, or one set of
    # wavelengths) and of one quantity (a file's absolute light is rated as
    # one) are rated together.
    names, files, errors, notes, groups = _rate_here(lambda t: tinta._core.read_rows(share.paths, t or 0),
                                                     threads)
    count = len(names)
    frame_keys = [key for key in keys if key != "error"]
    arrays = {}
    for wavelengths, quantity, rows, values in groups:
        wanted = [key for key in frame_keys if wavelengths is not None or key not in _MEASURED_ONLY]
        result = _rate_here(lambda t: tinta.rate(values, wavelengths=wavelengths, keys=wanted, threads=t,
                                                 quantity=quantity, **kw), threads)
        for key in wanted:
            if key not in arrays:
                shape = (count,) + result[key].shape[1:]
                arrays[key] = _missing(shape, result[key].dtype)
            arrays[key][rows] = result[key]
        errors[rows] = result["error"]
    empty = tinta.rate(np.empty((0, 2), np.float32), wavelengths=[380, 780], keys=frame_keys, **kw)
    for key in frame_keys:
        if key not in arrays:
            arrays[key] = _missing((count,) + empty[key].shape[1:], empty[key].dtype)
    columns = {"name": names, "file": files}
    columns.update(_frame_columns(arrays, labels))
    columns["error"] = errors
    columns["notes"] = notes
    return pd.DataFrame(columns)


_MEASURED_ONLY = tuple(key for key in tinta.MEASURED_KEYS if key not in tinta.KEYS)


def rate_files(paths, *, metrics=False, keys=None, threads=None, files_per_partition=None):
    r"""Rate spectrum files where dask runs: each task reads and rates its
    own share of the files.

    Only the file names go into the graph, so a cluster whose workers see
    the files (a shared folder) rates them without their contents passing
    through the client; what comes back is a row of numbers per light.
    Each task reads its files on the threads it rates on.

    Parameters
    ----------
    paths : str, os.PathLike or a sequence of them
        The files, each in any layout `tinta.read` reads, and folders: a
        folder stands for the files in it that tinta-rate rates (all but
        hidden ones and the gamut, picture and report files Tinta writes),
        in tinta-rate's order, listed here when the call is made.  Workers
        open the files by these names.
    metrics : bool, optional
        Add the metrics, as for `tinta.rate`.
    keys : sequence of str, optional
        Only these keys of `tinta.MEASURED_KEYS` and `tinta.METRIC_KEYS`,
        as for `tinta.rate`.
    threads : int, optional
        Threads per task; by default every thread of the worker, one task at
        a time per worker.
    files_per_partition : int, optional
        How many files a task reads and rates.  By default as many as
        spread the files evenly over the workers of the current distributed
        client (over one without a client), in as few rounds as keep each
        task to at most 5,000 files.

    Returns
    -------
    dask.dataframe.DataFrame
        A row per light, in the order of paths and of the lights in each
        file: ``name`` (a byte of it that is not UTF-8 as U+FFFD);
        ``file``, the path of a measured light (None for a 39-value
        ``.spd`` record); a float32 column per value of the keys
        (``annex_e``'s levels, ``quantity`` and ``unit`` as str, a file's
        absolute light rated in its own quantity),
        headed as tinta-rate's CSV heads them (``area10`` ... ``area90``,
        ``first_nm``, ``last_nm``, ``r1`` ...); ``error``, why a light
        cannot be rated or a file cannot be read ("" when it can; such a
        file gets one row, named after it, with NaN values).  The values
        equal tinta-rate's for the same files, bit for bit; the keys of
        measured lights are NaN for a record, as they are null in
        tinta-rate's JSON.  Last, ``notes``: the reader's remarks on the
        light (negative readings set to 0, a range short of 380-780 nm), as
        tinta-rate's note on stderr begins with them, "" when there are
        none.  A light the reader leaves out (a row of a table that
        cannot be read) gets a row after its file's lights, with the reason
        in ``error``.  The rating's reasons for a metric it leaves undefined
        are not kept.
        Each partition's index counts its own lights from 0 (how many a
        file holds is known only once it is read);
        ``.compute().reset_index(drop=True)`` numbers them all.

    Raises
    ------
    TypeError, ValueError
        When the keywords are not usable, or files_per_partition is not a
        positive whole number.

    Examples
    --------
    >>> import dask, pathlib, tempfile, tinta.dask
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "lamp.csv"
    >>> _ = path.write_text("nm,power\n380,0.5\n580,1.0\n780,0.5\n")
    >>> frame = tinta.dask.rate_files([path]).compute(scheduler="sync")
    >>> frame["name"].tolist(), round(float(frame["capacity"][0]), 2)
    (['lamp'], 0.87)
    """
    import dask
    import dask.dataframe as dd

    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    paths = [os.fspath(path) for path in paths]
    folders = tinta._core.are_folders(paths)
    paths = [file for path, folder in zip(paths, folders)
             for file in ([os.path.join(path, name) for name in tinta._core.folder_files(path)]
                          if folder else [path])]
    if files_per_partition is None:
        files_per_partition = _spread(len(paths))
    if isinstance(files_per_partition, bool) or not isinstance(files_per_partition, int) or files_per_partition < 1:
        raise ValueError(f"files_per_partition must be a positive whole number, not {files_per_partition!r}")
    kw, threads, empty = _checked({"wavelengths": [380, 780], "metrics": metrics, "keys": keys, "threads": threads})
    keys = list(empty)
    kw = {"metrics": bool(metrics)}
    labels = tinta._core.labels(True, True)
    meta = _rate_file_list(_Files([]), kw, threads, labels, keys)
    if not paths:
        return dd.from_pandas(meta, npartitions=1)
    # The key names the files by one token over all of them, and each
    # partition's share goes in a wrapper that dask does not walk through
    # name by name.
    joined = "\0".join(path if isinstance(path, str) else os.fsdecode(path) for path in paths)
    token = dask.base.tokenize(joined, kw, threads, keys, files_per_partition)
    parts = [dask.delayed(_rate_file_list, pure=True)(_Files(paths[i:i + files_per_partition]), kw, threads, labels,
                                                      keys, dask_key_name=(f"tinta-rate-files-{token}", n))
             for n, i in enumerate(range(0, len(paths), files_per_partition))]
    return dd.from_delayed(parts, meta=meta, verify_meta=False)


# The most files rate_files gives a task by default: a few hundredths of a
# second of reading on a worker's threads, and a frame of a few MB.
_MOST_FILES_PER_PARTITION = 5000


def _spread(count):
    """Files per partition for count files: as few partitions as keep each
    to _MOST_FILES_PER_PARTITION, in a whole number of rounds over the
    workers of the current distributed client (one worker without one)."""
    workers = 1
    try:
        from distributed import default_client

        workers = max(1, len(default_client().scheduler_info()["workers"]))
    except (ImportError, ValueError):
        pass
    rounds = -(-count // (workers * _MOST_FILES_PER_PARTITION))
    return max(1, -(-count // (rounds * workers)))
