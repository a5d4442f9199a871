"""tinta.rate and tinta.gamut against tinta-rate, and their refusals."""

import os
import signal
import threading
import time

import numpy as np
import pytest

import tinta
from conftest import LIGHTS, assert_same_as_json, float32_of, run_tinta_rate, write_csv


def test_keys_are_those_of_tinta_rate_json(tinta_rate_program):
    rows, _ = run_tinta_rate(tinta_rate_program, LIGHTS / "CIE-E.spd")
    # The keys of a measured light are null for a light given as 39 values.
    assert list(tinta.KEYS) == [key for key, value in rows[0].items() if key != "name" and value is not None] + ["error"]


def test_test_lights_rate_as_tinta_rate_rates_their_files(test_lights, tinta_rate_program):
    names, spectra = test_lights
    rows, _ = run_tinta_rate(tinta_rate_program, LIGHTS)
    result = tinta.rate(spectra)
    assert [row["name"] for row in rows] == names
    for i, expected in enumerate(rows):
        assert_same_as_json(result, i, expected)
    assert (result["error"] == "").all()


def test_a_table_rates_as_tinta_rate_rates_it(varied_lights, tinta_rate_program, tmp_path):
    # A light without power and one that overflows single precision in its
    # sums are among them: both fail with the same words in both programs.
    spectra = np.concatenate([varied_lights, np.zeros((1, 39), np.float32), np.full((1, 39), 3e38, np.float32)])
    names = [f"light{i}" for i in range(len(spectra))]
    write_csv(tmp_path / "lights.csv", names, spectra)
    rows, stderr = run_tinta_rate(tinta_rate_program, "--jobs", 2, tmp_path / "lights.csv")
    result = tinta.rate(spectra, threads=3)

    by_name = {row["name"]: row for row in rows}
    failures = {line.split(": ")[1]: line.split(": cannot be rated: ")[1] for line in stderr.splitlines()}
    assert len(by_name) + len(failures) == len(spectra) and len(failures) == 2
    for i, name in enumerate(names):
        if name in failures:
            assert result["error"][i] == failures[name]
            assert all(np.isnan(result[key][i]).all() for key in tinta.KEYS[:-1])
        else:
            assert result["error"][i] == ""
            assert_same_as_json(result, i, by_name[name])


def test_threads_and_input_layout_do_not_change_a_bit(varied_lights):
    reference = tinta.rate(varied_lights, threads=1)
    as_float64 = np.asfortranarray(varied_lights.astype(np.float64))
    strided = np.repeat(varied_lights, 2, axis=0)[::2]
    for spectra, threads in [(varied_lights, None), (as_float64, 4), (strided, 7), (varied_lights.tolist(), 2)]:
        result = tinta.rate(spectra, threads=threads)
        for key in tinta.KEYS:
            np.testing.assert_array_equal(result[key], reference[key], err_msg=key)


def test_whole_numbers_rate_as_their_float_form():
    ints = tinta.rate(np.full((1, 39), 3, dtype=np.int16))
    floats = tinta.rate(np.full((1, 39), 3.0, dtype=np.float32))
    for key in tinta.KEYS:
        np.testing.assert_array_equal(ints[key], floats[key], err_msg=key)


def test_float32_input_is_not_copied():
    import tracemalloc

    spectra = np.full((4000, 39), 100.0, dtype=np.float32)
    tracemalloc.start()
    try:
        result = tinta.rate(spectra, threads=2)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    outputs = sum(array.nbytes for array in result.values())
    # A copy of the input would add spectra.nbytes (624 kB) to the outputs (320 kB).
    assert peak < outputs + spectra.nbytes // 2, (peak, outputs)


@pytest.mark.parametrize(
    "kw",
    [{}, {"metrics": True}, {"wavelengths": np.arange(380.0, 781.0, 5)}, {"keys": ["cct", "areas", "x"]},
     {"wavelengths": [400.0, 700.0], "metrics": True}],
    ids=["records", "metrics", "measured", "keys", "measured metrics"],
)
def test_an_empty_batch_gives_the_keys_with_no_rows(kw):
    width = len(kw.get("wavelengths", tinta.BANDS_NM))
    one = tinta.rate(np.ones((1, width)), **kw)
    empty = tinta.rate(np.ones((0, width)), **kw)
    assert list(empty) == list(one)
    for key, values in one.items():
        assert empty[key].shape == (0,) + values.shape[1:] and empty[key].dtype == values.dtype, key


def test_keys_give_the_bits_of_the_whole_rating_and_nothing_else(varied_lights):
    spectra = np.concatenate([varied_lights[:40], np.zeros((1, 39), np.float32)])
    nm = np.arange(380.0, 781.0, 10)
    measured = np.concatenate([spectra, spectra[:, -2:]], axis=1)
    for kw, keys in [({}, ["cct", "ra"]), ({}, ["capacity", "x"]), ({}, ["rhs_h", "blue", "areas", "error"]),
                     ({"wavelengths": nm}, ["capacity_1nm", "range_nm"]), ({"wavelengths": nm}, ["cct", "un"])]:
        rows = measured if "wavelengths" in kw else spectra
        whole = tinta.rate(rows, metrics=True, **kw)
        result = tinta.rate(rows, keys=keys, **kw)
        assert list(result) == [key for key in keys if key != "error"] + ["error"]
        for key in result:
            np.testing.assert_array_equal(result[key], whole[key], err_msg=f"{keys}: {key}")
        assert "no power" in result["error"][-1]


@pytest.mark.parametrize(
    "kw, error, words",
    [
        ({"keys": ["capacity", "cc"]}, ValueError, r'"cc" is not a key of 39-value records; the keys are x, y, .* and error'),
        ({"keys": ["capacity_1nm"]}, ValueError, '"capacity_1nm" is not a key of 39-value records'),
        ({"keys": ["area10"]}, ValueError, '"area10" is not a key'),
        ({"keys": "cct"}, TypeError, r"list of str, not one str: keys=\['cct'\]"),
        ({"keys": ["cct", 3]}, TypeError, "holds 3"),
    ],
)
def test_refuses_keys_it_does_not_have(kw, error, words):
    with pytest.raises(error, match=words):
        tinta.rate(np.ones((2, 39)), **kw)


def test_errors_cost_memory_only_for_the_lights_that_have_them():
    spectra = np.ones((100_000, 39), np.float32)
    spectra[99_999] = 0
    error = tinta.rate(spectra, keys=["x"])["error"]
    assert error.dtype == object and error.nbytes == 8 * len(spectra)  # a pointer each
    assert len({id(message) for message in error[:-1]}) == 1 and error[0] == ""  # one shared ""
    assert error[-1].startswith("the light has no power")


def test_ctrl_c_stops_the_rating():
    # About 5 s of work on two threads; Ctrl-C after 0.3 s stops it at
    # once, and the next call rates as usual.
    spectra = np.ones((400_000, 39), np.float32)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    start = time.perf_counter()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        tinta.rate(spectra, keys=["cct"], threads=2)
    elapsed = time.perf_counter() - start
    timer.join()
    assert elapsed < 2, elapsed
    assert tinta.rate(spectra[:3], threads=2)["error"].tolist() == ["", "", ""]


@pytest.mark.parametrize(
    "spectra, error, words",
    [
        (np.full(39, 100.0), ValueError, r"shape \(N, 39\), not \(39,\); one light is spectra\[np.newaxis\]"),
        (np.full((2, 40), 100.0), ValueError, r"shape \(N, 39\), not \(2, 40\)"),
        (np.full((2, 39, 1), 100.0), ValueError, r"not \(2, 39, 1\)"),
        (np.zeros((3, 0)), ValueError, r"not \(3, 0\)"),
        (np.full((2, 39), 1 + 1j), TypeError, "real numbers, not complex128"),
        (np.full((2, 39), True), TypeError, "not bool"),
        (np.full((2, 39), "1"), TypeError, "not <U1"),
        ([[1.0] * 39, [1.0] * 38], ValueError, "inhomogeneous|sequence|shape"),
        (np.full((2, 39), None), TypeError, "not object"),
    ],
)
def test_refuses_what_is_not_a_batch_of_records(spectra, error, words):
    with pytest.raises(error, match=words):
        tinta.rate(spectra)


@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf, 1e39])
def test_refuses_a_value_that_is_not_finite_in_single_precision(bad):
    spectra = np.full((3, 39), 100.0)
    spectra[2, 4] = bad
    with pytest.raises(ValueError, match=r"spectra\[2, 4\] \(420 nm\) is not a finite single-precision number"):
        tinta.rate(spectra)


@pytest.mark.parametrize(
    "threads, error",
    [(0, ValueError), (-2, ValueError), (2**40, ValueError), (1.5, TypeError), ("2", TypeError), (True, TypeError)],
)
def test_refuses_a_bad_thread_count(threads, error):
    with pytest.raises(error, match="threads"):
        tinta.rate(np.full((1, 39), 100.0), threads=threads)


def test_gamut_holds_the_points_of_the_gamut_file(test_lights, tinta_rate_program, tmp_path):
    names, spectra = test_lights
    run_tinta_rate(tinta_rate_program, "--luv", tmp_path, LIGHTS)
    for name, spectrum in zip(names, spectra):
        lines = (tmp_path / f"{name}_Luv.txt").read_text().split()
        table = np.array([[int(float32_of(v)) for v in line.split(",")] for line in lines])
        slices = tinta.gamut(spectrum)
        assert len(slices) == 9
        for n, points in enumerate(slices):
            assert points.dtype == np.int16 and points.shape[1] == 2
            np.testing.assert_array_equal(points, table[table[:, 0] == 10 * (n + 1), 1:], err_msg=f"{name} L*={10 * (n + 1)}")


@pytest.mark.parametrize(
    "spectrum, error, words",
    [
        (np.full((1, 39), 100.0), ValueError, r"shape \(39,\), not \(1, 39\)"),
        (np.zeros(39), ValueError, "cannot be rated: the light has no power"),
        (np.full(39, np.nan), ValueError, r"\[0, 0\] \(380 nm\) is not a finite"),
        (np.full(39, 1j), TypeError, "real numbers"),
    ],
)
def test_gamut_refuses_what_it_cannot_rate(spectrum, error, words):
    with pytest.raises(error, match=words):
        tinta.gamut(spectrum)


def test_negative_values_are_zero_with_one_warning_as_in_tinta_rate(tinta_rate_program, tmp_path):
    ones = np.ones((1, 39), np.float32)
    spike, zeroed = ones.copy(), ones.copy()
    spike[0, 20], zeroed[0, 20] = -1e6, 0
    spectra = np.concatenate([-ones, spike, zeroed])
    with pytest.warns(UserWarning, match=r"in 2 lights \(row 0, 1\)"):
        result = tinta.rate(spectra)
    assert spectra[1, 20] == -1e6  # the caller's array is left as it is
    assert "no power" in result["error"][0] and np.isnan(result["capacity"][0])
    assert result["capacity"][1] == result["capacity"][2]

    write_csv(tmp_path / "lights.csv", ["all", "spike", "zeroed"], spectra)
    rows, stderr = run_tinta_rate(tinta_rate_program, tmp_path / "lights.csv")
    assert [row["name"] for row in rows] == ["spike", "zeroed"]
    assert rows[0]["capacity"] == result["capacity"][1]
    assert "all: cannot be rated: the light has no power" in stderr
    assert "spike: note: 1 negative value set to 0" in stderr

    # Measured spectra too: the reader's clamp is not skipped.
    nm = np.arange(380, 781, 5, dtype=np.float32)
    measured = np.ones((2, len(nm)), np.float32)
    measured[0, 3] = -5
    measured[1, 3] = 0
    with pytest.warns(UserWarning, match=r"in 1 light \(row 0\)"):
        fine = tinta.rate(measured, wavelengths=nm)
    assert fine["capacity_1nm"][0] == fine["capacity_1nm"][1]
    assert fine["capacity"][0] == fine["capacity"][1]
