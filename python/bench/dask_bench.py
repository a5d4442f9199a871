"""tinta.dask.rate on a LocalCluster of worker processes beside tinta.rate in
one process, on the same lights, and tinta.dask.rate_files on a folder of
measured files beside tinta-rate on it; then the memory a result takes per
1,000,000 lights.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/dask_bench.py [--lights N]

The lights are rate_bench.py's.  The dask array's blocks are made on the
workers and kept there before the clock starts (as data a cluster loads
itself), so that the figure is the rating and the results' way back to the
client, not the input's way out.  The results come into the client with
dask.compute (fetched after the last block) and with tinta.dask.compute
(each block fetched as soon as it is rated), or stay on the workers
(persist).  Each figure is the best and the median of --repeat runs, the
kinds taken in turns so that a busy machine slows each alike; both ways into
the client are checked against tinta.rate, bit for bit.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import tracemalloc

import numpy as np

import tinta
import tinta.dask

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from rate_bench import best_seconds, make_lights  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lights", type=int, default=2_000_000)
    parser.add_argument("--chunk", type=int, default=100_000)
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--threads-per-worker", type=int, default=5)
    parser.add_argument("--files", type=int, default=10_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--in-one-process", action="store_true",
                        help="workers as threads of one process (processes=False), so no result crosses a process")
    parser.add_argument("--tinta-rate", default=pathlib.Path(tinta.__file__).resolve().parents[2] / "app" / "tinta-rate")
    args = parser.parse_args()

    import dask
    import dask.array as da
    import distributed

    threads = args.workers * args.threads_per_worker
    counts = [min(args.chunk, args.lights - start) for start in range(0, args.lights, args.chunk)]
    lights = np.concatenate([make_lights(count) for count in counts])  # the blocks the workers make
    print(f"{args.lights} lights in chunks of {args.chunk}, {len(os.sched_getaffinity(0))} cores, "
          f"{args.repeat} runs of each, taken in turns")

    # The client fetches results from the workers itself (direct_to_workers),
    # not through the scheduler: one way across instead of two.
    with distributed.LocalCluster(n_workers=args.workers, threads_per_worker=args.threads_per_worker,
                                  processes=not args.in_one_process,
                                  dashboard_address=":0", silence_logs=40) as cluster, \
            distributed.Client(cluster, direct_to_workers=True) as client:
        blocks = [dask.delayed(make_lights)(count) for count in counts]
        array = da.concatenate([da.from_delayed(block, (count, 39), np.float32) for block, count in zip(blocks, counts)])
        array = client.persist(array)
        distributed.wait(array)

        def gathered():
            (result,) = dask.compute(tinta.dask.rate(array))
            return result

        def fetched():
            return tinta.dask.compute(tinta.dask.rate(array))

        def kept():
            futures = client.persist(list(tinta.dask.rate(array).values()))
            distributed.wait(futures)
            del futures  # freed, so that the next run rates again

        runs = {"one": lambda: tinta.rate(lights, threads=threads), "gathered": gathered, "fetched": fetched,
                "kept": kept}
        seconds = {what: [] for what in runs}
        for _ in range(args.repeat):
            for what, run in runs.items():
                seconds[what].append(best_seconds(run, 1))
        best = {what: min(times) for what, times in seconds.items()}
        median = {what: statistics.median(times) for what, times in seconds.items()}
        kind = "in one process" if args.in_one_process else "processes"
        print(f"{args.workers} workers ({kind}) x {args.threads_per_worker} threads; best and median in seconds, "
              "and each against one process's")
        for what, text in [("one", f"tinta.rate(threads={threads}), one process"),
                           ("gathered", "tinta.dask.rate, dask.compute"),
                           ("fetched", "tinta.dask.rate, tinta.dask.compute"),
                           ("kept", "tinta.dask.rate, kept on the workers (persist)")]:
            print(f"  {text:50}{best[what]:7.3f} {median[what]:7.3f}"
                  f"   {best[what] / best['one']:5.2f} x {median[what] / median['one']:5.2f} x")
        reference = tinta.rate(lights)
        for result in (gathered(), fetched()):
            for key, values in reference.items():
                np.testing.assert_array_equal(result[key], values, err_msg=key)

        with tempfile.TemporaryDirectory() as folder:
            nm = np.arange(380, 781, 5)
            paths = []
            for i, row in enumerate(lights[: args.files]):
                path = pathlib.Path(folder) / f"lamp{i:05}.csv"
                values = np.interp(nm, tinta.BANDS_NM, row)
                path.write_text("nm,power\n" + "".join(f"{w},{v:.6g}\n" for w, v in zip(nm, values)))
                paths.append(str(path))
            command = [str(args.tinta_rate), "--format", "csv", "--jobs", str(threads), *paths]
            seconds = best_seconds(lambda: subprocess.run(command, stdout=subprocess.DEVNULL, check=True), args.repeat)
            print(f"{f'tinta-rate on {args.files} two-column files':60}{threads:>4} jobs    {seconds:8.3f} s")
            # By default as many partitions as workers (at most 5,000 files each).
            partitions = tinta.dask.rate_files(paths).npartitions
            seconds = best_seconds(lambda: tinta.dask.rate_files(paths).compute(), args.repeat)
            print(f"{f'tinta.dask.rate_files on them, {partitions} partitions':60}{threads:>4} threads {seconds:8.3f} s")

    # What a result holds as tracemalloc sees it (numpy's buffers and the
    # Python objects), one light of the sample unratable.
    print("memory of a result per 1,000,000 lights (one light of 100,000 unratable):")
    sample = lights[:100_000].copy()
    sample[0] = 0
    for what, kw in [("tinta.rate", {}), ("measured (wavelengths=)", {"wavelengths": tinta.BANDS_NM}),
                     ("metrics=True", {"metrics": True}), ('keys=["cct", "ra", "capacity"]', {"keys": ["cct", "ra", "capacity"]})]:
        tracemalloc.start()
        result = tinta.rate(sample, **kw)
        held, _ = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        error = result["error"].nbytes + sum(sys.getsizeof(m) for m in set(result["error"].tolist()))
        del result
        scale = 1_000_000 / len(sample)
        print(f"  {what:34}{held * scale / 1e6:8.1f} MB  (error {error * scale / 1e6:.1f} MB)")


if __name__ == "__main__":
    main()
