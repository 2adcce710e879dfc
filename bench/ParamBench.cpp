// Parse time of a character-sized param script: about 200 KB with 2,000 values in groups and
// structs, with inheritance, references and expressions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/Crc32.h"
#include "framework/Param.h"

namespace {

// Builds a base struct with ten values b_x0 to b_x9. It then adds structs s0, s1 and so on, each
// inheriting from it, with up to 39 g_ values and a name line, until 2,000 values are reached.
// Each struct adds 40 values, so s0 to s48 bring the count to 1,970. That leaves s49 with only 30
// values, for 50 structs in all.
std::string MakeScript() {
    std::string s = "// generated benchmark script\n@base\n\t$b_\n";
    for (int i = 0; i < 10; ++i)
        s += "\t\tx" + std::to_string(i) + " " + std::to_string(i) + ".5f, " + std::to_string(i * 3) + "\n";
    int values = 10;
    char line[512];
    for (int st = 0; values < 2000; ++st) {
        s += "@s" + std::to_string(st) + " : base\n\t$g_\n";
        for (int v = 0; v < 39 && values < 2000; ++v, ++values) {
            // The expression reads super.b_x of v % 10, so every struct depends on its base.
            std::snprintf(line, sizeof line,
                          "\t\tv%03d %d.25f, %d, 0x%X, (super.b_x%d * 2) + %d, -%d.5 / 4, 1.5f, 2.75f, "
                          "3.0, 4.0, 5.5f // value %d of %d\n",
                          v, v, v * 7, v * 13, v % 10, v, v, v, st);
            s += line;
        }
        s += "\tname \"struct " + std::to_string(st) + "\", \"bone_" + std::to_string(st) + "\"\n";
        ++values;
    }
    return s;
}

void BM_ParamLoad(benchmark::State& state) {
    const std::string script = MakeScript();
    for (auto _ : state) {
        std::unique_ptr<gmlib::CParam> root(
            gmlib::CParam::LoadFile(script.data(), static_cast<unsigned>(script.size()), nullptr));
        if (!root) state.SkipWithError("script did not load");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
    // The script size is also reported on its own, next to the byte rate.
    state.counters["bytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_ParamLoad)->Unit(benchmark::kMillisecond);

// Reads by key as a character's frame makes them: one float of a struct's array, the key found in
// the struct or through its base. Each iteration reads every value key of struct 25 once.
void BM_ParamFloatByKey(benchmark::State& state) {
    const std::string script = MakeScript();
    std::unique_ptr<gmlib::CParam> root(
        gmlib::CParam::LoadFile(script.data(), static_cast<unsigned>(script.size()), nullptr));
    // s25 is one of the full structs, with all 39 values.
    const gmlib::IParam* set = root ? root->GetValueByName("s25") : nullptr;
    if (set == nullptr) {
        state.SkipWithError("script did not load");
        return;
    }
    std::vector<std::uint32_t> keys;
    for (int v = 0; v < 39; ++v)
        keys.push_back(gmlib::Crc32("g_v" + std::string(v < 10 ? "00" : "0") + std::to_string(v)));
    // These ten keys exist only in the base struct.
    for (int i = 0; i < 10; ++i) keys.push_back(gmlib::Crc32("b_x" + std::to_string(i)));
    for (const std::uint32_t key : keys) {
        // Every key is checked before timing starts, so back() in the timed loop never runs on an
        // empty array.
        if (set->GetFloatArray(key).empty()) {
            state.SkipWithError("a key is missing");
            return;
        }
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const std::uint32_t key : keys) sum += set->GetFloatArray(key).back();
        benchmark::DoNotOptimize(sum);
    }
    // There are 49 keys per iteration: 39 from the struct and 10 from its base.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_ParamFloatByKey);

}  // namespace
