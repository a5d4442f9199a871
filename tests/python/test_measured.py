"""Measured spectra: resampled by the core's one rule and rated twice, as a
record and on their 1-nm values."""

import dask
import dask.array as da
import numpy as np
import pytest

import tinta
import tinta.dask


def illuminant_a(nm):
    """CIE 15: the relative spectral power of illuminant A, a Planckian
    radiator at 2856 K with c2 = 1.435e-2 m K, normalised to 100 at 560 nm."""
    c = 1.435e7 / 2848.0
    return 100.0 * (560.0 / nm) ** 5 * np.expm1(c / 560.0) / np.expm1(c / nm)


def test_published_capacities_of_a_and_equal_energy():
    # CIE A measured every nanometre shows 0.61 both ways (0.60 from its
    # 10-nm table, which the step expansion shifts to the red); equal energy
    # at any step shows 1.00.
    nm = np.arange(380.0, 781.0)
    a = tinta.rate(illuminant_a(nm)[np.newaxis], wavelengths=nm)
    assert list(a) == list(tinta.MEASURED_KEYS)
    assert np.round(a["capacity"] * 100) == 61 and np.round(a["capacity_1nm"] * 100) == 61
    for step in (1.0, 5.0, 10.0, 2.5):
        nm = np.arange(380.0, 780.0 + step / 2, step)
        e = tinta.rate(np.full((1, len(nm)), 100.0), wavelengths=nm)
        assert np.round(e["capacity"] * 100) == 100 and np.round(e["capacity_1nm"] * 100) == 100, step


def test_a_measured_light_rates_as_its_band_means(varied_lights):
    # Uneven steps beyond both ends of the visible range.
    nm = np.concatenate([[350.0, 371.5], np.arange(380.0, 700.0, 3.7), np.arange(700.0, 840.0, 10.0)])
    rng = np.random.default_rng(5)
    measured = rng.uniform(0.2, 1.0, (40, len(nm))) * np.interp(nm, tinta.BANDS_NM, varied_lights[0])
    measured[3] = 0
    result = tinta.rate(measured, wavelengths=nm)
    records = tinta.records(measured, wavelengths=nm)
    assert records.shape == (40, 39) and records.dtype == np.float32
    as_records = tinta.rate(records)
    for key in tinta.KEYS:
        np.testing.assert_array_equal(result[key], as_records[key], err_msg=key)
    assert np.isnan(result["capacity_1nm"][3]) and "no power" in result["error"][3]
    assert np.isfinite(result["capacity_1nm"][np.arange(40) != 3]).all()


def test_zero_outside_the_measured_range():
    # Only 500 ... 600 nm measured: the bands outside hold nothing, and the
    # light is rated like its record with those bands zero.
    nm = np.arange(500.0, 601.0, 5.0)
    result = tinta.rate(np.full((1, len(nm)), 50.0), wavelengths=nm)
    record = np.zeros(39)
    record[12:22] = 50  # 500-509 ... 590-599 nm
    record[22] = 5  # 600 nm alone of 600-609 nm
    expected = tinta.rate(record[np.newaxis])
    for key in tinta.KEYS:
        np.testing.assert_array_equal(result[key], expected[key], err_msg=key)


def test_gamut_of_a_measured_light_is_that_of_its_record():
    nm = np.arange(380.0, 781.0, 5.0)
    values = illuminant_a(nm)
    record = tinta.records(values[np.newaxis], wavelengths=nm)[0]
    for measured, from_record in zip(tinta.gamut(values, wavelengths=nm), tinta.gamut(record)):
        np.testing.assert_array_equal(measured, from_record)


def test_dask_with_wavelengths_gives_the_local_results():
    nm = np.arange(380.0, 781.0, 4.0)
    spectra = np.random.default_rng(9).uniform(1, 100, (60, len(nm)))
    (result,) = dask.compute(tinta.dask.rate(da.from_array(spectra, chunks=(25, 50)), wavelengths=nm),
                             scheduler="threads")
    reference = tinta.rate(spectra, wavelengths=nm)
    assert list(result) == list(reference)
    for key in reference:
        np.testing.assert_array_equal(result[key], reference[key], err_msg=key)


@pytest.mark.parametrize(
    "wavelengths, width, error, words",
    [
        ([400.0], 1, ValueError, "at least two"),
        ([400.0, 400.0, 500.0], 3, ValueError, r"ascend strictly .* wavelengths\[0\]"),
        ([400.0, 500.0, 450.0], 3, ValueError, r"wavelengths\[1\]"),
        ([400.0, 400.00001, 500.0], 3, ValueError, "in single precision"),
        ([400.0, np.nan], 2, ValueError, r"wavelengths\[1\] is not a finite"),
        ([[400.0, 500.0]], 2, ValueError, "1-D"),
        (["400", "500"], 2, TypeError, "real numbers"),
        ([400.0, 500.0, 600.0], 39, ValueError, r"shape \(N, 3\), not \(2, 39\)"),
    ],
)
def test_refuses_unusable_wavelengths(wavelengths, width, error, words):
    with pytest.raises(error, match=words):
        tinta.rate(np.ones((2, width)), wavelengths=wavelengths)
    with pytest.raises(error, match=words):
        tinta.dask.rate(da.ones((2, width)), wavelengths=wavelengths)


@pytest.mark.parametrize("first, last, given", [
    (380, 780, True), (400, 700, True), (400, 650, False), (410, 780, False), (300, 699, False)])
def test_a_partial_measurement_gets_no_cct_based_metrics(first, last, given, tinta_rate_program, tmp_path):
    from conftest import run_tinta_rate

    nm = np.arange(first, last + 1, 5.0)
    if nm[-1] != last:
        nm = np.append(nm, last)
    values = illuminant_a(nm)
    result = tinta.rate(values[np.newaxis], wavelengths=nm, metrics=True)
    assert np.isfinite(result["capacity"][0]) and np.isfinite(result["x"][0])
    for key in ("cct", "duv", "ra", "rf", "rg"):
        assert np.isfinite(result[key][0]) == given, key
    assert np.isfinite(result["rf_h"][0]).all() == given

    path = tmp_path / "lamp.csv"
    path.write_text("nm,power\n" + "".join(f"{w:g},{v!r}\n" for w, v in zip(nm, values)))
    rows, stderr = run_tinta_rate(tinta_rate_program, "--metrics", path)
    assert (rows[0]["cct"] is not None) == given and (rows[0]["ra"] is not None) == given
    assert ("does not span 400-700 nm" in stderr) != given
