// Reading every entry of a 64 MiB archive, against reading the same files from a plain folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ArchiveLoader.h"
#include "framework/FileLoader.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"
#include "tools/arctool/ArcTool.h"

namespace {

constexpr int kFiles = 512;
constexpr std::size_t kFileSize = 128 * 1024;  // 512 x 128 KiB = 64 MiB

// The data set, made once in a temporary folder and removed at exit.
struct DataSet {
    std::string root;
    std::vector<std::wstring> names;  // relative, with "\"

    // Makes a fresh folder under the system temporary directory (mkdtemp fills in the XXXXXX),
    // writes 512 files over 16 subfolders (file i goes in folder i % 16), then packs the data
    // folder into data.arc. Aborts on any failure, because no benchmark can run without the data.
    DataSet() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tornelix-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            // Byte j of file i is j * 7 + i, cut to a char, so each file differs from its
            // neighbours; for example, byte 2 of file 1 is 15.
            for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>(j * 7 + i);
            const std::string name = "folder" + std::to_string(i % 16) + "/file" + std::to_string(i) + ".bin";
            std::filesystem::create_directories(root + "/data/folder" + std::to_string(i % 16));
            std::ofstream(root + "/data/" + name, std::ios::binary).write(bytes.data(), bytes.size());
            names.push_back(platform::Utf8ToWide(name));
            // The loaders take backslash paths, so the UTF-8 name is widened and its slashes are
            // turned into backslashes.
            for (wchar_t& c : names.back()) c = c == L'/' ? L'\\' : c;
        }
        std::ostringstream out, err;
        if (arctool::Run({"pack", root + "/data.arc", root + "/data"}, out, err) != 0) std::abort();
    }
    ~DataSet() {
        // The error_code overload keeps a failed removal from throwing while statics are destroyed
        // at exit.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const DataSet& Data() {
    // A function-local static is built on first use by whichever benchmark runs first, and is then
    // shared by all of them.
    static const DataSet data;
    return data;
}

void ReadEverything(benchmark::State& state, common::IFileLoader& loader, const std::wstring& prefix) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const std::wstring& name : Data().names) {
            // The output vector is reused for every entry. A failure marks the run as skipped but
            // the loop still finishes.
            if (loader.Load(out, prefix + name, 0, 0) != 0) state.SkipWithError("load failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Each iteration reads 512 x 128 KiB, which is 64 MiB.
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileSize));
}

void BM_Archive(benchmark::State& state) {
    std::unique_ptr<gmlib::CArchiveLoader> loader(
        gmlib::CArchiveLoader::Open(platform::FromHostPath(Data().root + "/data.arc"), state.range(0) != 0));
    if (!loader) {
        state.SkipWithError("open failed");
        return;
    }
    ReadEverything(state, *loader, L"");
}
BENCHMARK(BM_Archive)->ArgName("preload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainFolder(benchmark::State& state) {
    gmlib::CFileLoader loader;
    // The archive takes entry names as they stand, but the folder loader needs full host paths, so
    // its prefix is the converted root plus a separator.
    ReadEverything(state, loader, platform::FromHostPath(Data().root + "/data") + L"\\");
}
BENCHMARK(BM_PlainFolder)->Unit(benchmark::kMillisecond);

}  // namespace
