#!/usr/bin/env python3
"""Writes the synthetic LED channels of examples/leds/ (two-column CSV, 1 nm).

Each coloured LED follows Ohno's model of an LED's spectrum (Ohno 2005, Opt.
Eng. 44, 111302): S = (g + 2 g^5) / 3 with g = exp(-((l - peak) / width)^2)
and width = FWHM / (2 sqrt(ln 2)).  The warm white is a blue pump under a
broad phosphor band.  Peaks are at 1, in relative W/nm.

    /usr/bin/python3 tools/make_example_leds.py examples/leds
"""
import math
import pathlib
import sys


def led(nm, peak, fwhm):
    width = fwhm / (2 * math.sqrt(math.log(2)))
    g = math.exp(-(((nm - peak) / width) ** 2))
    return (g + 2 * g**5) / 3


def phosphor(nm, peak, fwhm_blue_side, fwhm_red_side):
    fwhm = fwhm_blue_side if nm < peak else fwhm_red_side
    width = fwhm / (2 * math.sqrt(math.log(2)))
    return math.exp(-(((nm - peak) / width) ** 2))


CHANNELS = {
    "red": lambda nm: led(nm, 630, 18),
    "green": lambda nm: led(nm, 525, 32),
    "blue": lambda nm: led(nm, 455, 20),
    "amber": lambda nm: led(nm, 592, 16),
    "warm-white": lambda nm: 0.75 * led(nm, 450, 20) + phosphor(nm, 595, 110, 140),
    "cool-white": lambda nm: 3.3 * led(nm, 450, 20) + phosphor(nm, 560, 110, 140),
}


def main(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name, spectrum in CHANNELS.items():
        values = [spectrum(nm) for nm in range(380, 781)]
        top = max(values)
        lines = ["wavelength_nm," + name]
        lines += [f"{nm},{v / top:.6f}" for nm, v in zip(range(380, 781), values)]
        (folder / f"{name}.csv").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "examples/leds")
