// For the tests that replay a fuzzer's corpus in the normal suite: a fixture file read whole, and one
// check run over every file of a corpus folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corpus {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

inline const std::uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// Runs check(data, size) on every file of `folder` and expects 0 from each; returns the number of
// files, so a test can also catch a folder that went missing.
template <class Check>
int ReplayFolder(const std::filesystem::path& folder, Check check) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadFile(entry.path());
        EXPECT_EQ(0, check(Data(bytes), bytes.size()));
        ++files;
    }
    return files;
}

}  // namespace corpus
