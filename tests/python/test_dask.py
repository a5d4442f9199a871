"""tinta.dask.rate gives tinta.rate's results, on threads and on a cluster of processes."""

import dask
import dask.array as da
import numpy as np
import pytest

import tinta
import tinta.dask


def batch_with_a_failure(varied_lights):
    spectra = varied_lights.astype(np.float64)
    spectra[17] = 0  # a light without power: NaN and its reason
    return spectra


def assert_same_bits(result, reference):
    assert list(result) == list(tinta.KEYS)
    for key in tinta.KEYS[:-1]:
        assert result[key].dtype == np.float32
        np.testing.assert_array_equal(result[key].view(np.uint32), reference[key].view(np.uint32), err_msg=key)
    np.testing.assert_array_equal(result["error"], reference["error"])


def test_uneven_blocks_on_threads_give_the_local_results(varied_lights):
    spectra = batch_with_a_failure(varied_lights)
    # Uneven rows, an empty block, and columns split in two.
    array = da.from_array(spectra, chunks=((50, 0, 101, 49), (20, 19)))
    lazy = tinta.dask.rate(array, threads=2)
    assert {key: lazy[key].shape for key in ("x", "areas", "error")} == {"x": (200,), "areas": (200, 9), "error": (200,)}
    (result,) = dask.compute(lazy, scheduler="threads")
    assert_same_bits(result, tinta.rate(spectra))


def test_a_cluster_of_two_worker_processes_gives_the_local_results(varied_lights):
    distributed = pytest.importorskip("distributed")
    spectra = batch_with_a_failure(varied_lights)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        lazy = tinta.dask.rate(da.from_array(spectra, chunks=40))
        result = client.compute(lazy).result()
        workers = client.run(lambda: __import__("os").getpid())
    assert len(set(workers.values())) == 2
    assert_same_bits(result, tinta.rate(spectra))


def test_a_bad_value_is_named_by_its_row_in_the_whole_array():
    spectra = np.full((30, 39), 100.0)
    spectra[25, 1] = np.inf
    lazy = tinta.dask.rate(da.from_array(spectra, chunks=10))
    with pytest.raises(ValueError, match=r"\[25, 1\] \(390 nm\)"):
        dask.compute(lazy, scheduler="sync")


@pytest.mark.parametrize(
    "array, kw, error, words",
    [
        (np.full((2, 39), 1.0), {}, TypeError, "must be a dask.array.Array"),
        (da.zeros((4, 38)), {}, ValueError, r"shape \(N, 39\), not \(4, 38\)"),
        (da.zeros((0, 39)), {}, ValueError, "holds no lights"),
        (da.zeros((4, 39), dtype=complex), {}, TypeError, "real numbers"),
        (da.zeros((4, 39)), {"thread": 2}, TypeError, "thread"),
        (da.zeros((4, 39)), {"threads": 0}, ValueError, "threads must be at least 1"),
    ],
)
def test_refuses_before_any_work(array, kw, error, words):
    with pytest.raises(error, match=words):
        tinta.dask.rate(array, **kw)
