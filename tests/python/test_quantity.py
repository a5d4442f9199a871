"""What a light's values measure: tinta.Spectrum's quantity and readings,
and quantity=, unit=, illuminance= of tinta.rate, against tinta-rate."""

import numpy as np
import pytest

import tinta
from conftest import LIGHTS, assert_same_as_json, run_tinta_rate

METER = LIGHTS / "meters" / "meter-A-500lx.xls"


def test_a_meters_export_reads_as_an_irradiance_with_its_readings(tinta_rate_program):
    (light,) = tinta.read(METER)
    assert isinstance(light, tuple) and light._fields == (
        "name", "wavelengths", "values", "quantity", "unit", "description", "reported")
    name, wavelengths, values = light[:3]  # the fields of earlier versions come first
    assert (name, light.quantity, light.unit, light.description) == ("meter-A-500lx", "irradiance", "W/m2/nm", "")
    assert light.reported["LUX"] == "500.0" and light.reported["Model Name"] == "MK350N"
    # The export's mW/m2/nm, read once as W/m2/nm.
    assert values[0] == np.float32(0.66459 * 1e-3)

    result = tinta.rate(values[np.newaxis], wavelengths=wavelengths, metrics=True, quantity=light.quantity)
    (row,), stderr = run_tinta_rate(tinta_rate_program, "--metrics", METER)
    assert stderr == "" and row["reported"] == dict(light.reported)
    assert_same_as_json(result, 0, row)
    assert abs(float(result["illuminance"][0]) - 500.0) <= 500.0 * 0.0005


@pytest.mark.parametrize("keywords, options", [
    ({"illuminance": 500}, ["--illuminance", "500"]),
    ({"quantity": "radiance"}, ["--quantity", "radiance"]),
    ({"unit": "mW/cm2/nm"}, ["--unit", "mW/cm2/nm"]),
    ({"quantity": "flux", "unit": "uW/nm"}, ["--quantity", "flux", "--unit", "uW/nm"]),
])
def test_the_keywords_rate_as_tinta_rates_options(keywords, options, test_lights, tinta_rate_program):
    names, spectra = test_lights
    rows, _ = run_tinta_rate(tinta_rate_program, "--metrics", *options, LIGHTS)
    result = tinta.rate(spectra, metrics=True, **keywords)
    for i, row in enumerate(rows):
        assert_same_as_json(result, i, row)
    assert set(result["quantity"]) == {keywords.get("quantity", "irradiance")}


def test_keys_may_ask_for_the_quantity_alone():
    result = tinta.rate(np.ones((2, 39)), keys=["unit", "illuminance", "quantity"], unit="W/sr/m2/nm")
    assert list(result) == ["unit", "illuminance", "quantity", "error"]
    assert result["quantity"].tolist() == ["radiance"] * 2 and result["unit"].tolist() == ["W/sr/m2/nm"] * 2
    assert np.isnan(result["illuminance"]).all()


@pytest.mark.parametrize("keywords, error, message", [
    ({"quantity": "irradiance", "unit": "W/nm"}, ValueError, 'unit= "W/nm" is a unit of flux, not of irradiance'),
    ({"quantity": "power"}, ValueError, "quantity= takes irradiance, radiance, flux or relative"),
    ({"unit": "MW/m2/nm"}, ValueError, "unit= takes a unit such as"),
    ({"illuminance": -1}, ValueError, "illuminance= takes an illuminance in lx above 0"),
    ({"illuminance": 1e39}, ValueError, r"illuminance= takes an illuminance in lx within single precision"),
    ({"illuminance": 500, "quantity": "flux"}, ValueError, "cannot go with quantity= flux"),
    ({"quantity": 1}, TypeError, "quantity must be a str or None"),
    ({"illuminance": "500"}, TypeError, "illuminance must be a number in lx or None"),
])
def test_keywords_that_do_not_fit_are_refused(keywords, error, message):
    with pytest.raises(error, match=message):
        tinta.rate(np.ones((1, 39)), metrics=True, **keywords)
