#!/usr/bin/env python3
"""Writes the three observer-table files Tinta ships with.

Input: the CIE 1931 2-degree colour-matching functions at 1-nm steps, as a CSV
with the header nm,xbar,ybar,zbar (CIE 018:2019, dataset CIE_xyz_1931_2deg).
Output: xstimuli.txt, ystimuli.txt, zstimuli.txt, each 390 numbers, one per
line with CR LF, for the bins 380 ... 769 nm.  The numbers are copied as text,
digit for digit, so nothing is lost or rounded on the way.

Usage: make_tables.py CSV OUTDIR
"""
import csv
import pathlib
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rows = {}
    with open(sys.argv[1], newline="") as f:
        for row in csv.DictReader(f):
            rows[int(row["nm"])] = row
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for column, name in (("xbar", "xstimuli.txt"), ("ybar", "ystimuli.txt"), ("zbar", "zstimuli.txt")):
        lines = []
        for nm in range(380, 770):
            if nm not in rows:
                print(f"{sys.argv[1]}: no row for {nm} nm", file=sys.stderr)
                return 1
            lines.append(rows[nm][column].strip())
        (out / name).write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
