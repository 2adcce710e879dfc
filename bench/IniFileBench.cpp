// Load time of a large ini file through CIniFile: key.ini-like sections of "name=value" keys, 1,000
// to 100,000 keys (10,000 is about 160 kB). The goal: 10,000 keys in under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/IniFile.h"
#include "platform/win32/HostPath.h"

namespace {

// Writes a file of `keys` keys, 100 a section, and removes it with the benchmark.
class IniFixture {
public:
    explicit IniFixture(int keys) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tornelix-inibench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
        std::ofstream out(folder / "key.ini", std::ios::binary);
        for (int i = 0; i < keys; ++i) {
            if (i % 100 == 0) out << "[SECTION" << i / 100 << "]\r\n";
            out << "Button" << i << "=Joystick" << i % 16 << "_" << i << "\r\n";
        }
    }
    ~IniFixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::wstring Path() const { return platform::FromHostPath((folder / "key.ini").string()); }

private:
    std::filesystem::path folder;
};

void BM_IniFileLoad(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const IniFixture file(keys);
    const std::wstring path = file.Path();
    for (auto _ : state) {
        gmlib::CIniFile ini;
        ini.Load(path);
        if (!ini.HasSection(L"SECTION0")) state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(&ini);
    }
    state.SetItemsProcessed(state.iterations() * keys);  // keys per second
}
BENCHMARK(BM_IniFileLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
