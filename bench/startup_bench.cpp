// tinta-rate's start, each run a new process as a script or a Dask worker
// starts it: the help, one light (CIE F2) on one job and on all cores, the
// same with --metrics, and "tinta-rate report --help", which runs
// tinta-report in its place.  Real time per run, output to /dev/null.
//
//   build/bench/tinta_startup_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

void startRate(benchmark::State& state, std::vector<std::string> args) {
    args.insert(args.begin(), TINTA_RATE_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv.front(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("tinta-rate cannot be started");
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tinta-rate failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

const std::string kF2 = TINTA_LIGHTS_DIR "/CIE-F2.spd";

BENCHMARK_CAPTURE(startRate, help, {"--help"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(startRate, one_light_one_job, {"--jobs", "1", kF2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(startRate, one_light_all_cores, {kF2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(startRate, one_light_metrics_one_job, {"--jobs", "1", "--metrics", kF2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(startRate, report_help, {"report", "--help"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
