#!/usr/bin/env python3
"""Plots a tunable-white curve from the csv of a `tinta-rate mix` sweep:
the capacity and Ra of the best mix at each target CCT.

    tinta-rate mix --cct 2700:6500:100 --require "ra>=90" --format csv \\
        examples/leds/*.csv > sweep.csv
    /usr/bin/python3 tools/plot_mix_sweep.py sweep.csv examples/tunable-white.png
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(source, target):
    with open(source, newline="") as f:
        rows = [row for row in csv.DictReader(f) if row["feasible"] == "true"]
    cct = [float(row["target_cct"]) for row in rows]
    capacity = [float(row["capacity"]) for row in rows]
    ra = [float(row["ra"]) for row in rows]
    rf = [float(row["rf"]) for row in rows]

    figure, left = plt.subplots(figsize=(6.4, 3.4), dpi=100)
    left.plot(cct, capacity, color="tab:blue", marker=".", label="capacity")
    left.set_xlabel("target CCT (K)")
    left.set_ylabel("capacity", color="tab:blue")
    left.tick_params(axis="y", colors="tab:blue")
    right = left.twinx()
    right.plot(cct, ra, color="tab:red", marker=".", label="Ra")
    right.plot(cct, rf, color="tab:orange", linestyle="--", label="Rf")
    right.set_ylabel("Ra, Rf", color="tab:red")
    right.tick_params(axis="y", colors="tab:red")
    right.set_ylim(80, 100)
    lines = left.get_lines() + right.get_lines()
    left.legend(lines, [line.get_label() for line in lines], loc="lower right", frameon=False)
    left.set_title("Best capacity with Ra >= 90, six LED channels", fontsize=10)
    left.grid(True, alpha=0.3)
    figure.tight_layout()
    figure.savefig(target, metadata={"Software": None})


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
