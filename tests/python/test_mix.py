"""tinta.mix: the same answers as tinta-rate mix, and its input checks."""

import json
import subprocess

import numpy as np
import pytest

import tinta
from conftest import ROOT, float32_of

LEDS = ROOT / "examples" / "leds"
FIVE = ["red", "green", "blue", "amber", "warm-white"]


def channels(names=FIVE):
    return [light for name in names for light in tinta.read(LEDS / f"{name}.csv")]


def run_mix(program, *args):
    done = subprocess.run([str(program), "mix", "--format", "json", *map(str, args)],
                          capture_output=True, text=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout, parse_float=float32_of, parse_int=float32_of)


def test_the_same_weights_and_values_as_tinta_rate_mix(tinta_rate_program):
    rows = run_mix(tinta_rate_program, "--cct", "3000:4000:500", "--require", "ra>=90",
                   "--require", "r9>=50", *[LEDS / f"{n}.csv" for n in FIVE])
    result = tinta.mix(channels(), cct=[3000, 3500, 4000], require={"ra": (90, None), "r9": (50, None)})
    assert result["channels"] == tuple(FIVE)
    assert result["weights"].shape == (3, 5)
    assert list(result["name"]) == [row["name"] for row in rows] == ["mix 3000K", "mix 3500K", "mix 4000K"]
    for t, row in enumerate(rows):
        assert row["feasible"] and result["feasible"][t]
        np.testing.assert_array_equal(result["weights"][t].astype(np.float32), np.array(row["weights"], np.float32))
        for key in ("capacity", "capacity_1nm", "cct", "duv", "ra", "rf", "rg", "efficacy"):
            assert result[key][t] == row[key], key
        np.testing.assert_array_equal(result["r"][t], np.array(row["r"], np.float32))
        assert result["evaluations"][t] == row["evaluations"]
        assert np.isclose(result["target"][t, 0], row["target"]["cct"])


def test_an_array_of_channels_and_an_xy_target():
    lights = channels(["red", "green", "blue"])
    nm = lights[0].wavelengths
    rows = np.stack([light.values for light in lights])
    result = tinta.mix(rows, wavelengths=nm, xy=(0.3127, 0.329), maximise="efficacy")
    assert result["channels"] == ("channel 1", "channel 2", "channel 3")
    assert result["feasible"][0]
    assert abs(result["x"][0] - 0.3127) < 1e-5 and abs(result["y"][0] - 0.329) < 1e-5
    assert result["weights"].max() == 1


def test_an_unreachable_limit_is_an_answer_not_an_error():
    result = tinta.mix(channels(), cct=3000, require={"r9": (99.5, None)})
    assert not result["feasible"][0]
    assert result["failure"][0].startswith("no mix of these channels reaches 3000 K, Duv 0.0000 with r9>=99.5")


@pytest.mark.parametrize(
    "kwargs, message",
    [
        (dict(cct=3000, maximise="sparkle"), '"sparkle" is not a key'),
        (dict(cct=3000, require={"ra": 90}), "must be a pair"),
        (dict(cct=3000, require={"r99": (1, None)}), '"r99" is not a key'),
        (dict(), "give a target white"),
        (dict(cct=300), "1000 ... 25000 K"),
        (dict(cct=3000, duv=float("nan")), "the target Duv nan lies outside"),
        (dict(cct=3000, duv=0.5), "the target Duv 0.5 lies outside"),
        (dict(xy=(float("nan"), 0.3)), "is not a chromaticity"),
        (dict(xy=(2, 2)), "is not a chromaticity"),
    ],
)
def test_input_checks_name_the_problem(kwargs, message):
    with pytest.raises(ValueError, match=message):
        tinta.mix(channels(), **kwargs)


def test_channels_that_cannot_mix_are_refused():
    lights = channels(["red", "green"])
    with pytest.raises(ValueError, match="2 to 16 channels, not 1"):
        tinta.mix(lights[:1], cct=3000)
    with pytest.raises(ValueError, match="cannot be resampled"):
        tinta.mix(np.ones((3, 10)), wavelengths=np.arange(12), cct=3000)
    with pytest.raises(ValueError, match="cannot be resampled"):
        tinta.mix(np.ones((3, 3)), wavelengths=[400, 390, 500], cct=3000)
    # Values whose sums overflow single precision are refused for what they are, not as dark.
    with pytest.raises(ValueError, match="cannot be rated: .*overflows single precision"):
        tinta.mix([light.values * np.float32(1e38) for light in channels()[:2]],
                  wavelengths=channels()[0].wavelengths, cct=3000)
    with pytest.raises(ValueError, match="measured over 420-680 nm only; a channel must span 400-700 nm"):
        tinta.mix(np.ones((3, 2)), wavelengths=[420, 680], cct=3000)
    # An array's rows are named once, and counted from 1.
    for value, words in ((0, "has no luminous power"), (-1, "holds a negative value")):
        rows = np.ones((3, 39), np.float32)
        rows[1] = value
        with pytest.raises(ValueError, match=f"^channel 2 {words}"):
            tinta.mix(rows, cct=3000)
