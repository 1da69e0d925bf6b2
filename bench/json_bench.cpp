// Cost of the JSON reader on large objects, as a --from-json file may hold
// them: one object of N members ("k0": 0, "k1": 1, ...), read whole. The
// reader must grow linearly with N, so ns_per_member stays about the same
// from 100,000 to 200,000 members; a reader that compares each new member's
// name with every earlier one grows with N squared instead.
//
// An array of as many integers is the same amount of text without member
// names, for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json.h"

namespace vermio {
namespace {

std::string ObjectOf(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) {
    text += (i == 0 ? "\"k" : ", \"k") + std::to_string(i) + "\": " + std::to_string(i);
  }
  return text + "}";
}

std::string ArrayOf(int items) {
  std::string text = "[";
  for (int i = 0; i < items; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(i);
  }
  return text + "]";
}

void Run(benchmark::State& state, const std::string& text) {
  const auto n = static_cast<double>(state.range(0));
  for (auto _ : state) {
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.value) {
      state.SkipWithError(parsed.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["ns_per_member"] =
      benchmark::Counter(n * static_cast<double>(state.iterations()) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ParseObject(benchmark::State& state) {
  Run(state, ObjectOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseObject)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ParseArray(benchmark::State& state) {
  Run(state, ArrayOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseArray)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vermio

BENCHMARK_MAIN();
