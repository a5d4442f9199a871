"""metrics=True: the colour-quality metrics against their published values."""

import dask
import dask.array as da
import numpy as np

import tinta
import tinta.dask
from conftest import LIGHTS, ROOT, assert_same_as_json, run_tinta_rate

# CIE 15:2004, Table T.6.1: FL2 at 380, 385, ..., 780 nm.
F2_NM = np.arange(380, 781, 5)
F2 = np.array([
    1.18, 1.48, 1.84, 2.15, 3.44, 15.69, 3.85, 3.74, 4.19, 4.62, 5.06, 34.98, 11.81, 6.27, 6.63, 6.93, 7.19,
    7.40, 7.54, 7.62, 7.65, 7.62, 7.62, 7.45, 7.28, 7.15, 7.05, 7.04, 7.16, 7.47, 8.04, 8.88, 10.01, 24.88,
    16.64, 14.59, 16.16, 17.56, 18.62, 21.47, 22.79, 19.29, 18.66, 17.73, 16.54, 15.21, 13.80, 12.36, 10.95,
    9.65, 8.40, 7.32, 6.31, 5.43, 4.68, 4.02, 3.45, 2.96, 2.55, 2.19, 1.89, 1.64, 1.53, 1.27, 1.10, 0.99,
    0.88, 0.76, 0.68, 0.61, 0.56, 0.54, 0.51, 0.47, 0.47, 0.43, 0.46, 0.47, 0.40, 0.33, 0.27])


def test_cie_f2_gives_the_published_values():
    # The figures of the metrics library's own tests, each to the digits it
    # is published with: an independent implementation of the same rules on
    # F2 linear to 1 nm, and the whole-number hue-bin fidelities of ANSI/IES
    # TM-30-20.  float32 output keeps 7 digits, far inside every tolerance.
    m = tinta.rate(F2[np.newaxis], wavelengths=F2_NM, metrics=True)
    assert list(m) == list(tinta.MEASURED_KEYS[:-1] + tinta.METRIC_KEYS + ("error",))
    assert m["r"].shape == (1, 14) and m["rf_h"].shape == m["rcs_h"].shape == m["rhs_h"].shape == (1, 16)
    expected = [("cct", 4225.1, 0.05), ("duv", 0.00186, 0.000005), ("ra", 64.26, 0.005),
                ("rf", 70.21, 0.005), ("rg", 86.44, 0.005), ("melanopic_der", 0.570, 0.0005)]
    for key, value, tolerance in expected:
        assert abs(float(m[key][0]) - value) <= tolerance, key
    assert abs(float(m["r"][0, 8]) - -83.3) <= 0.05  # R9
    rf_h = [60, 61, 53, 68, 80, 88, 77, 73, 76, 62, 70, 77, 81, 71, 64, 65]
    np.testing.assert_allclose(m["rf_h"][0], rf_h, atol=0.5)
    # The hue shifts of the IES's TM-30 calculator, to two decimals.
    rhs_h = [-0.02, 0.14, 0.24, 0.20, 0.09, -0.07, -0.12, -0.08, 0.01, 0.17, 0.19, 0.11, -0.08, -0.15, -0.26, -0.17]
    np.testing.assert_allclose(m["rhs_h"][0], rhs_h, atol=0.005)


def test_metrics_equal_those_of_tinta_rate(test_lights, tinta_rate_program, tmp_path):
    names, spectra = test_lights
    rows, _ = run_tinta_rate(tinta_rate_program, "--metrics", LIGHTS)
    result = tinta.rate(spectra, metrics=True)
    assert list(result) == list(tinta.KEYS[:-1] + tinta.METRIC_KEYS + ("error",))
    for i, row in enumerate(rows):
        assert_same_as_json(result, i, row)

    # Measured, and a light whose rendering indices are undefined (null in json).
    nm = np.arange(380, 781, 5)
    lights = {"f2": F2, "green": np.where(abs(nm - 530) < 15, 1.0, 0.0)}
    for name, values in lights.items():
        (tmp_path / f"{name}.txt").write_text("".join(f"{w},{v}\n" for w, v in zip(nm, values)))
        (row,), _ = run_tinta_rate(tinta_rate_program, "--metrics", tmp_path / f"{name}.txt")
        (light,) = tinta.read(tmp_path / f"{name}.txt")
        assert_same_as_json(tinta.rate(light.values[np.newaxis], wavelengths=light.wavelengths, metrics=True), 0, row)
    assert row["ra"] is None and row["cct"] is not None


def test_d65_record_has_melanopic_der_one(test_lights):
    # CIE S 026/E:2018 defines the constant so that D65 gives 1; the record
    # is taken as samples at its 10-nm points, which match the CIE's 1-nm
    # table to within 0.0002.
    names, spectra = test_lights
    m = tinta.rate(spectra, metrics=True)
    assert abs(float(m["melanopic_der"][names.index("CIE-D65")]) - 1.0) <= 0.0005


def test_undefined_metrics_are_nan_and_failed_lights_nan_throughout():
    nm = np.arange(380.0, 781.0)
    green = np.where(abs(nm - 530) < 15, 1.0, 0.0)  # far off the locus: no rendering index
    spectra = np.stack([green, np.zeros_like(nm), np.ones_like(nm)])
    m = tinta.rate(spectra, wavelengths=nm, metrics=True)
    assert np.isfinite(m["capacity"][0]) and np.isfinite(m["cct"][0])
    assert np.isnan(m["ra"][0]) and np.isnan(m["rf_h"][0]).all() and m["error"][0] == ""
    numbers = [key for key in tinta.METRIC_KEYS if m[key].dtype != object]
    assert all(np.isnan(m[key][1]).all() for key in numbers) and "no power" in m["error"][1]
    assert m["annex_e"][1].tolist() == [None, None, None]
    assert m["quantity"].tolist() == ["relative", None, "relative"] and m["unit"].tolist() == [None] * 3
    # A relative light has no alpha-opic irradiance or EDI and no photometry,
    # only ratios.
    photometric = ["illuminance", "luminance", "luminous_flux", "ppfd"]
    absolute = [key for key in numbers if key.endswith(("_irradiance", "_edi"))] + photometric
    assert len(absolute) == 14 and all(np.isnan(m[key][2]) for key in absolute)
    assert all(np.isfinite(m[key][2]).all() for key in numbers if key not in absolute)
    assert m["annex_e"][2].tolist() == ["P1", "V3", "F1"]


def test_without_metrics_the_keys_stay_those_of_tinta_rate():
    assert set(tinta.rate(np.ones((1, 39)))) == set(tinta.KEYS)
    assert not set(tinta.METRIC_KEYS) & set(tinta.MEASURED_KEYS)


def test_dask_with_metrics_gives_the_local_results(varied_lights):
    lazy = tinta.dask.rate(da.from_array(varied_lights, chunks=64), metrics=True)
    (result,) = dask.compute(lazy, scheduler="threads")
    reference = tinta.rate(varied_lights, metrics=True)
    assert list(result) == list(reference)
    for key in reference:
        np.testing.assert_array_equal(result[key], reference[key], err_msg=key)


def test_metrics_do_not_depend_on_threads(varied_lights):
    reference = tinta.rate(varied_lights[:40], metrics=True, threads=1)
    result = tinta.rate(varied_lights[:40], metrics=True, threads=5)
    for key in tinta.METRIC_KEYS:
        np.testing.assert_array_equal(result[key], reference[key], err_msg=key)


def test_alpha_opic_quantities_of_cie_d65_and_a():
    # CIE S 026/E:2018: D65 (its 5-nm table) at 100 lx has every alpha-opic
    # EDI 100 lx and every DER 1; CIE A at its 5-nm points, 0.4958 mel-DER
    # and, at 500 lx, 247.89 lx mel-EDI.  The irradiance and EDI need an
    # absolute light: null for a relative one, whose ratios are the same.
    table = np.loadtxt(ROOT / "data" / "metrics" / "cie-d65-5nm.csv", delimiter=",", skiprows=1)
    nm = table[:, 0]
    a = 100 * (560 / nm) ** 5 * np.expm1(1.435e7 / (2848 * 560)) / np.expm1(1.435e7 / (2848 * nm))
    alphas = ("s_cone", "m_cone", "l_cone", "rhodopic", "melanopic")
    d65 = tinta.rate(table[np.newaxis, :, 1], wavelengths=nm, metrics=True, illuminance=100)
    for alpha in alphas:
        assert abs(float(d65[f"{alpha}_edi"][0]) - 100) <= 1e-3, alpha
        assert abs(float(d65[f"{alpha}_der"][0]) - 1) <= 1e-5, alpha
    lit = tinta.rate(a[np.newaxis], wavelengths=nm, metrics=True, illuminance=500)
    relative = tinta.rate(a[np.newaxis], wavelengths=nm, metrics=True)
    assert abs(float(lit["melanopic_edi"][0]) - 247.89) <= 0.005
    assert abs(float(relative["melanopic_der"][0]) - 0.4958) <= 0.00005
    assert np.isnan(relative["melanopic_edi"][0]) and np.isnan(relative["melanopic_irradiance"][0])
    for alpha in alphas:
        np.testing.assert_allclose(lit[f"{alpha}_der"], relative[f"{alpha}_der"], rtol=1e-6)
