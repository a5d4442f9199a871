"""tinta.dask.rate gives tinta.rate's results, on threads and on a cluster of
processes, and tinta.dask.rate_files tinta-rate's."""

import os
import shutil
import socket

import dask
import dask.array as da
import numpy as np
import pytest

import tinta
import tinta.dask
from conftest import LIGHTS, float32_of, run_tinta_rate, write_csv


@pytest.fixture(scope="module")
def cluster():
    """A client of two worker processes of two threads, started while port
    8787, the dashboard's default, is taken: the cluster asks for free ports
    and does not depend on that one."""
    distributed = pytest.importorskip("distributed")
    with socket.socket() as taken:
        taken.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            taken.bind(("", 8787))
            taken.listen()
        except OSError:
            pass  # something else listens there already
        with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=":0",
                                      silence_logs=40) as local, distributed.Client(local, set_as_default=False) as client:
            yield client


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


def test_a_cluster_of_two_worker_processes_gives_the_local_results(varied_lights, cluster):
    spectra = batch_with_a_failure(varied_lights)
    spectra[123] = 0
    for threads in (None, 1):
        lazy = tinta.dask.rate(da.from_array(spectra, chunks=40), threads=threads)
        result = cluster.compute(lazy).result()
        assert_same_bits(result, tinta.rate(spectra))
    # Fetched block by block as they are rated, uneven blocks and an empty one
    # put in their places, and an array of the result's blocks taken apart.
    lazy = tinta.dask.rate(da.from_array(spectra, chunks=((70, 0, 30, 100), (39,))))
    fetched = tinta.dask.compute({**lazy, "odd": lazy["areas"][1::2, 3]}, scheduler=cluster)
    assert_same_bits({key: fetched[key] for key in tinta.KEYS}, tinta.rate(spectra))
    assert type(fetched["odd"]) is np.ndarray and list(fetched)[-1] == "odd"
    np.testing.assert_array_equal(fetched["odd"], fetched["areas"][1::2, 3])
    # Whole messages from both blocks, in the layout of tinta.rate's.
    assert result["error"].dtype == object and result["error"][123] == result["error"][17] != ""
    workers = cluster.run(lambda: __import__("os").getpid())
    assert len(set(workers.values())) == 2


def test_a_failing_block_fetched_as_rated_raises_and_the_workers_let_go_of_all(cluster):
    import gc
    import time

    spectra = np.full((300, 39), 100.0)
    spectra[210, 3] = np.nan
    with pytest.raises(ValueError, match=r"\[210, 3\] \(410 nm\)"):
        tinta.dask.compute(tinta.dask.rate(da.from_array(spectra, chunks=30)), scheduler=cluster)
    gc.collect()
    held = lambda: sum(cluster.run(lambda dask_worker: len(dask_worker.data)).values())  # noqa: E731
    for _ in range(100):
        if not cluster.futures and not held():
            break
        time.sleep(0.05)
    assert not cluster.futures and not held()


def test_a_block_is_rated_on_the_threads_of_its_worker(cluster):
    threads = cluster.submit(tinta.dask._worker_threads, pure=False).result()
    assert threads == 2 and tinta.dask._worker_threads() is None


def test_each_worker_rates_one_block_at_a_time_on_all_its_threads(monkeypatch):
    # Two workers of two threads in this process, eight blocks: the blocks of
    # one worker wait for each other, those of two workers do not.
    distributed = pytest.importorskip("distributed")
    import threading
    import time

    rating, most, threads, guard = [0], [0], set(), threading.Lock()
    rate_rows = tinta._rate_rows

    def counted(block, **kw):
        if len(block) == 0:  # the check on the client
            return rate_rows(block, **kw)
        threads.add(kw["threads"])
        with guard:
            rating[0] += 1
            most[0] = max(most[0], rating[0])
        time.sleep(0.05)
        with guard:
            rating[0] -= 1
        return rate_rows(block, **kw)

    monkeypatch.setattr(tinta, "_rate_rows", counted)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=False, dashboard_address=":0",
                                  silence_logs=40) as local, distributed.Client(local, set_as_default=False) as client:
        spectra = np.full((80, 39), 100.0)
        result = client.compute(tinta.dask.rate(da.from_array(spectra, chunks=10), keys=["x"])).result()
    assert most[0] == 2 and threads == {2}
    np.testing.assert_array_equal(result["x"], tinta.rate(spectra, keys=["x"])["x"])


@pytest.mark.parametrize("as_folder", [False, True], ids=["files", "folder"])
def test_rate_files_on_a_cluster_gives_what_tinta_rate_gives(varied_lights, cluster, tinta_rate_program, tmp_path,
                                                             as_folder):
    # Measured files of two layouts, one absolute, records, a table of lights with one
    # that cannot be rated, and a file that is not a spectrum, over three
    # partitions.
    nm = np.arange(380, 781, 5)
    for i in range(5):
        values = np.interp(nm, tinta.BANDS_NM, varied_lights[i])
        (tmp_path / f"lamp{i}.csv").write_text("nm,power\n" + "".join(f"{w},{v:.6g}\n" for w, v in zip(nm, values)))
    (tmp_path / "fine.txt").write_text("".join(f"{w}\t{1 + (w % 7) / 10}\n" for w in range(360, 831)))
    (tmp_path / "short.csv").write_text("nm,power\n400,1.0\n500,-0.25\n700,0.5\n")
    (tmp_path / "absolute.csv").write_text("nm,irradiance (mW/m2/nm)\n" + "".join(f"{w},{1 + w / 800:.4f}\n" for w in nm))
    shutil.copy(LIGHTS / "CIE-F2.spd", tmp_path / "F2.spd")
    table = np.concatenate([varied_lights[10:14], np.zeros((1, 39), np.float32)])
    write_csv(tmp_path / "table.csv", [f"row{i}" for i in range(len(table))], table)
    with open(tmp_path / "table.csv", "a") as out:
        out.write("unreadable," + ",".join(["x"] * 39) + "\n")
    (tmp_path / "notes.txt").write_text("not a spectrum\n")
    paths = sorted(str(path) for path in tmp_path.iterdir())
    if as_folder:  # with files a folder passes over
        (tmp_path / ".hidden.csv").write_text("nm,power\n380,1\n780,1\n")
        (tmp_path / "lamp0_Luv.txt").write_text("10,1,2\n")
        paths = [str(tmp_path)]

    rows, stderr = run_tinta_rate(tinta_rate_program, "--metrics", *paths)
    frame = tinta.dask.rate_files(paths, metrics=True, files_per_partition=4)
    assert frame.npartitions == 3
    frame = cluster.compute(frame).result()

    rated = frame[frame["error"] == ""]
    assert rated["name"].tolist() == [row["name"] for row in rows]
    labels = tinta._core.labels(True, True)
    for (_, got), expected in zip(rated.iterrows(), rows):
        assert got["file"] == expected["file"]
        for key, value in expected.items():
            if key in ("name", "file", "reported"):
                continue
            if key in ("quantity", "unit"):
                assert got[key] == value, f"{expected['name']}: {key}"
                continue
            columns = labels.get(key, [key])
            if isinstance(value, dict):  # annex_e's levels, words
                assert got[columns].tolist() == list(value.values()), f"{expected['name']}: {key}"
                continue
            values = [None] * len(columns) if value is None else np.atleast_1d(value)
            want = np.array(values, dtype=np.float32)
            np.testing.assert_array_equal(got[columns].to_numpy(np.float32).view(np.uint32), want.view(np.uint32),
                                          err_msg=f"{expected['name']}: {key}")
    noted = {line.split(": ")[1]: line.split(": note: ")[1] for line in stderr.splitlines() if ": note: " in line}
    # The reader's remarks come first in tinta-rate's note, the rating's after.
    notes = frame.set_index("name")["notes"].to_dict()
    assert set(noted) == {"short"} and {name for name, text in notes.items() if text} == {"short"}
    assert "negative" in notes["short"] and noted["short"].startswith(notes["short"] + "; ")
    failed = frame[frame["error"] != ""]
    assert failed["name"].tolist() == ["notes", "row4", "unreadable"]
    assert "notes.txt" in failed["error"].iloc[0] and failed["error"].iloc[1] in stderr
    assert f"table.csv:6: unreadable: {failed['error'].iloc[2]}" in stderr
    assert failed.drop(columns=["name", "file", "error", "notes"]).isna().all(axis=None)


def test_rate_files_spreads_over_the_workers_and_a_file_that_fails_is_its_row(varied_lights, cluster, tmp_path):
    nm = np.arange(380, 781, 10)
    paths = []
    for i in range(5):
        values = np.interp(nm, tinta.BANDS_NM, varied_lights[i])
        paths.append(tmp_path / f"lamp{i}.csv")
        paths[-1].write_text("nm,power\n" + "".join(f"{w},{v:.6g}\n" for w, v in zip(nm, values)))
    (tmp_path / "notes.txt").write_text("not a spectrum\n")
    paths[2:2] = [tmp_path / "missing.csv", tmp_path / "notes.txt"]
    with cluster.as_current():
        frame = tinta.dask.rate_files(paths)
    assert frame.npartitions == 2  # one per worker
    frame = cluster.compute(frame).result()

    assert frame["name"].tolist() == ["lamp0", "lamp1", "missing", "notes", "lamp2", "lamp3", "lamp4"]
    # A file that cannot be read has what tinta.read raises for it.
    for path in paths[2:4]:
        with pytest.raises((OSError, ValueError)) as raised:
            tinta.read(path)
        assert frame["error"].tolist()[paths.index(path)] == str(raised.value)
    rated = frame[frame["error"] == ""]
    assert len(rated) == 5 and rated["file"].tolist() == [str(path) for path in paths if "lamp" in path.name]
    reference = tinta.rate(np.stack([tinta.read(path)[0].values for path in paths if "lamp" in path.name]),
                           wavelengths=nm)
    np.testing.assert_array_equal(rated["capacity"].to_numpy(np.float32), reference["capacity"])


def test_rate_files_on_a_folder_rates_a_file_whose_name_is_not_utf8(tmp_path):
    text = b"nm,power\n380,1\n580,2\n780,1\n"
    for name in (b"bad\xff.csv", b"good.csv"):
        with open(os.path.join(os.fsencode(tmp_path), name), "wb") as out:
            out.write(text)
    frame = tinta.dask.rate_files(tmp_path).compute(scheduler="sync")
    assert frame["name"].tolist() == ["bad\ufffd", "good"] and frame["error"].tolist() == ["", ""]
    assert frame["file"].tolist()[0] == os.path.join(str(tmp_path), os.fsdecode(b"bad\xff.csv"))
    assert frame["capacity"][0] == frame["capacity"][1] == tinta.rate(np.array([[1, 2, 1]]), wavelengths=[380, 580, 780])["capacity"][0]


@pytest.mark.parametrize("rows", [0, 130])
def test_keys_and_an_empty_array_give_what_tinta_rate_gives(varied_lights, rows):
    spectra = batch_with_a_failure(varied_lights)[:rows]
    for kw in [{"keys": ["cct", "x", "areas"]}, {"metrics": True}, {}]:
        lazy = tinta.dask.rate(da.from_array(spectra, chunks=50), **kw)
        (result,) = dask.compute(lazy, scheduler="threads")
        reference = tinta.rate(spectra, **kw)
        assert list(result) == list(reference)
        for key, values in reference.items():
            assert result[key].dtype == values.dtype and result[key].shape == values.shape, key
            np.testing.assert_array_equal(result[key], values, err_msg=key)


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
        (da.zeros((4, 39), dtype=complex), {}, TypeError, "real numbers"),
        (da.zeros((4, 39)), {"thread": 2}, TypeError, "thread"),
        (da.zeros((4, 39)), {"threads": 0}, ValueError, "threads must be at least 1"),
    ],
)
def test_refuses_before_any_work(array, kw, error, words):
    with pytest.raises(error, match=words):
        tinta.dask.rate(array, **kw)
