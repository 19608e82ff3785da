// The benchmark program's start: the run gets a home folder of its own before any benchmark
// runs, so that nothing a run writes (user defaults, databases) lands in the user's own home or
// comes from an earlier run, and the folder goes when the run ends.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvi-bench-run-XXXXXX").string();
  const char* home = mkdtemp(pattern.data());
  if (home) setenv("ZORVI_HOME", home, 1);
  // Nothing of the run may reach a real server: a closed loopback port answers at once.
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (home) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  return 0;
}
