// The emptiness test and the field-read rule run at nearly every read of server data.

#include <benchmark/benchmark.h>

#include "app/GameCommon.h"
#include "base/Json.h"

namespace game_common_bench {

namespace {

const base::Json& sampleRow() {
  // Built on the first call, which both benchmarks make before their timed loop, so its
  // construction is never measured.
  static const base::Json row = {{"userid", " 10023 "}, {"nickname", "夜雨声烦"}, {"level", 12},
                                 {"img", nullptr},       {"signature", "null"}};
  return row;
}

void BM_IsEmtity(benchmark::State& state) {
  const base::Json& row = sampleRow();
  for (auto _ : state) {
    // One iteration tests all five values, so the reported time covers five calls plus the walk
    // over the row.
    for (const auto& [key, value] : row.items()) benchmark::DoNotOptimize(GameCommon::isEmtity(value));
  }
}
BENCHMARK(BM_IsEmtity);

void BM_FieldText(benchmark::State& state) {
  const base::Json& row = sampleRow();
  for (auto _ : state) {
    // Three reads per iteration: text with spaces around it, a number, and a key the row lacks.
    benchmark::DoNotOptimize(GameCommon::fieldText(row, "userid"));
    benchmark::DoNotOptimize(GameCommon::fieldText(row, "level"));
    benchmark::DoNotOptimize(GameCommon::fieldText(row, "missing"));
  }
}
BENCHMARK(BM_FieldText);

}  // namespace

}  // namespace game_common_bench

