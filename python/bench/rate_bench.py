"""Lights per second of tinta.rate on a numpy array, on 1 ... all threads,
beside tinta-rate rating the same lights from a CSV table (reading and
parsing it included, output discarded).

    PYTHONPATH=build/python /usr/bin/python3 python/bench/rate_bench.py [--lights N]

The lights are smooth variations of the test lights: each band scaled by
0.5 ... 1.5 along a sine of its own frequency and phase; the same lights are
also rated as measured 1-nm spectra and with the metrics.  Each figure is
the best of --repeat runs.
"""

import argparse
import os
import pathlib
import subprocess
import tempfile
import time

import numpy as np

import tinta

ROOT = pathlib.Path(__file__).resolve().parents[2]


def make_lights(count):
    bases = np.stack([np.loadtxt(path) for path in sorted((ROOT / "tests" / "lights").glob("*.spd"))])
    rng = np.random.default_rng(12345)
    frequency = rng.uniform(0.05, 0.55, count)[:, None]
    phase = rng.uniform(0, 2 * np.pi, count)[:, None]
    scale = 1 + 0.5 * np.sin(frequency * np.arange(39) + phase)
    return (bases[np.arange(count) % len(bases)] * scale).astype(np.float32)


def best_seconds(run, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lights", type=int, default=20000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--tinta-rate", default=pathlib.Path(tinta.__file__).resolve().parents[2] / "app" / "tinta-rate")
    args = parser.parse_args()

    lights = make_lights(args.lights)
    cores = len(os.sched_getaffinity(0))
    counts = sorted({1, 2, 4, 8, cores} & set(range(1, cores + 1)))
    print(f"{args.lights} lights, {cores} cores, best of {args.repeat}")
    print(f"{'':24}{'threads':>8}{'lights/s':>12}{'per thread':>12}")

    with tempfile.TemporaryDirectory() as folder:
        table = pathlib.Path(folder) / "lights.csv"
        with open(table, "w") as out:
            for i, row in enumerate(lights):
                out.write(f"light{i}," + ",".join(np.format_float_scientific(v, unique=True) for v in row) + "\n")
        for jobs in (1, cores):
            command = [str(args.tinta_rate), "--format", "csv", "--jobs", str(jobs), str(table)]
            seconds = best_seconds(lambda: subprocess.run(command, stdout=subprocess.DEVNULL, check=True), args.repeat)
            print(f"{'tinta-rate, CSV file':24}{jobs:>8}{args.lights / seconds:>12.0f}{args.lights / seconds / jobs:>12.0f}")

    def report(what, threads, spectra=lights, **kw):
        seconds = best_seconds(lambda: tinta.rate(spectra, threads=threads, **kw), args.repeat)
        print(f"{what:24}{threads:>8}{args.lights / seconds:>12.0f}{args.lights / seconds / threads:>12.0f}")

    for threads in counts:
        report("tinta.rate, numpy", threads)
    # The same lights measured every nanometre from 380 to 780 nm: resampled,
    # then rated twice (band means and capacity_1nm).
    nm = np.arange(380.0, 781.0)
    measured = np.ascontiguousarray(np.repeat(lights, 10, axis=1)[:, np.minimum(np.arange(401), 389)])
    for threads in (1, cores):
        report("  measured, 1 nm", threads, spectra=measured, wavelengths=nm)
    for threads in (1, cores):
        report("  metrics=True", threads, metrics=True)


if __name__ == "__main__":
    main()
