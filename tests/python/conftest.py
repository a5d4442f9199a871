"""Shared pieces of the Python tests: the test lights, tinta-rate, and exact
reading of the decimal numbers both of them print."""

import json
import os
import pathlib
import subprocess
from fractions import Fraction

import matplotlib
import numpy as np
import pytest

import tinta

matplotlib.use("Agg")

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIGHTS = ROOT / "tests" / "lights"


def float32_of(text):
    """The float32 nearest to the decimal text, ties to even, computed
    exactly: no rounding through double on the way."""
    exact = Fraction(text)
    guess = np.float32(float(exact))
    candidates = [np.nextafter(guess, np.float32(-np.inf)), guess, np.nextafter(guess, np.float32(np.inf))]
    return min(candidates, key=lambda c: (abs(Fraction(float(c)) - exact), int(c.view(np.uint32)) & 1))


def spd_values(path):
    """The 39 values of a spectrum file, read as the core reads them."""
    lines = [line.strip() for line in path.read_text().splitlines() if line.strip()]
    return np.array([float32_of(line) for line in lines[:39]], dtype=np.float32)


@pytest.fixture(scope="session")
def test_lights():
    """(names, (5, 39) float32 array) of the shipped test lights."""
    paths = sorted(LIGHTS.glob("*.spd"), key=lambda p: p.name.lower())
    return [p.stem for p in paths], np.stack([spd_values(p) for p in paths])


@pytest.fixture(scope="session")
def varied_lights(test_lights):
    """Smooth variations of the test lights, each band scaled by 0.5 ... 1.5
    along a sine of its own frequency and phase, so that every row is a
    plausible light with a gamut of its own."""
    _, bases = test_lights
    rng = np.random.default_rng(20261223)
    count = 200
    frequency = rng.uniform(0.05, 0.55, count).astype(np.float32)
    phase = rng.uniform(0, 2 * np.pi, count).astype(np.float32)
    band = np.arange(39, dtype=np.float32)
    scale = 1 + np.float32(0.5) * np.sin(frequency[:, None] * band + phase[:, None])
    return (bases[np.arange(count) % len(bases)] * scale).astype(np.float32)


@pytest.fixture(scope="session")
def tinta_rate_program():
    """tinta-rate of the build that holds the imported package."""
    default = pathlib.Path(tinta.__file__).resolve().parents[2] / "app" / "tinta-rate"
    program = pathlib.Path(os.environ.get("TINTA_RATE", default))
    if not program.is_file():
        pytest.fail(f"tinta-rate is not at {program}; build it or set TINTA_RATE")
    return program


def run_tinta_rate(program, *args):
    """(rows of the json output parsed with exact float32 numbers, stderr)."""
    done = subprocess.run([str(program), "--format", "json", *map(str, args)],
                          capture_output=True, text=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout, parse_float=float32_of, parse_int=float32_of), done.stderr


def assert_same_as_json(result, row, expected):
    """Row `row` of a tinta.rate result holds every key of the json object
    `expected` it has, in the same order and bit for bit (null as NaN)."""
    keys = [key for key in result if key != "error"]
    assert [key for key in expected if key in result] == keys
    for key in keys:
        value = expected[key]
        got = np.atleast_1d(result[key][row])
        if isinstance(value, dict) or result[key].dtype == object:  # annex_e's words, quantity and unit
            if isinstance(value, dict):
                want = list(value.values())
            else:
                want = [None] * got.size if value is None else [value]
            assert got.tolist() == want, f"{expected['name']}: {key}"
            continue
        if value is None:
            value = [None] * got.size
        want = np.atleast_1d(np.array(value, dtype=np.float32))  # None becomes NaN
        assert got.dtype == np.float32
        np.testing.assert_array_equal(got.view(np.uint32), want.view(np.uint32), err_msg=f"{expected['name']}: {key}")


def write_csv(path, names, spectra):
    """A table tinta-rate reads: the shortest digits of each float32, which
    read back as the same float32."""
    with open(path, "w") as out:
        for name, row in zip(names, spectra):
            out.write(name + "," + ",".join(np.format_float_scientific(v, unique=True) for v in row) + "\n")
