// Text handling of one schedule pass: the countdown text, and the number readers over the
// kinds of values the event columns hold. Run: build/bench/bench_text

#include "platform/native_library.h"
#include "platform/private_profile.h"
#include "store/leading_number.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void BM_Tickdown(benchmark::State& state) {
    auto* library =
        platform::LoadNativeLibrary(std::string(CHIMEPLAN_BUILT_RUN_DIR) + "/setup/tickdown.so");
    // Without the built library the benchmark is skipped instead of calling through a null handle.
    if (!library) {
        state.SkipWithError("tickdown.so not built");
        return;
    }
    // The export is called as a function of two 32-bit integers that returns a C string; the
    // returned text is only handed to DoNotOptimize and never read.
    auto fn = reinterpret_cast<const char* (*)(std::int32_t, std::int32_t)>(
        platform::FindExport(library, "dll_tickdown"));
    std::int32_t now = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(90061, now));
        // Stepping by 7 modulo 86400 gives each call a different second of the day: 0, 7, 14, and
        // so on, wrapping to 1 after 12 343 calls.
        now = (now + 7) % 86400;
    }
}
BENCHMARK(BM_Tickdown);

void BM_LeadingInteger(benchmark::State& state) {
    // Read in turn by index modulo 6, so successive calls meet different shapes of text: a number
    // with a unit, nothing, a full-width digit, spaces before a sign, digits before letters, a
    // bare digit.
    const std::string values[] = {"215秒", "", "３", "  -1", "0abc", "1"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store::LeadingInteger(values[i++ % 6]));
}
BENCHMARK(BM_LeadingInteger);

void BM_LeadingNumber(benchmark::State& state) {
    const std::string text = "-1天23小时59分钟59秒";
    for (auto _ : state)
        benchmark::DoNotOptimize(store::LeadingNumber(text));
}
BENCHMARK(BM_LeadingNumber);

}  // namespace
