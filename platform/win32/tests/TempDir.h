// Test helpers for files: a fresh host folder for one test, removed with its contents afterwards, a
// folder for the whole test process, and UTF-16 file contents.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/win32/HostPath.h"

namespace platform::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tornelix-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Host path of `name` (with "/") below the folder.
    std::string Host(std::string_view name = {}) const {
        return name.empty() ? root : root + "/" + std::string(name);
    }
    // The same as a Win32 path, for the layer's functions.
    std::wstring Win(std::string_view name = {}) const { return platform::FromHostPath(Host(name)); }

    // Writes `bytes` to `name`, making its folders.
    void Write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path path = Host(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(Host(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string root;
};

// A folder of this process's own below the system's temporary folder, made at the first call and
// removed with its contents when the process ends. Fixed names below it never meet those of another
// test process, whether of this checkout or of another one running its suite at the same time.
inline const std::filesystem::path& ProcessTempFolder() {
    static const TempDir folder;
    static const std::filesystem::path path = folder.Host();
    return path;
}

// `text` as UTF-16LE behind its byte-order mark, as Windows tools save ini files.
inline std::string Utf16LeWithMark(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

}  // namespace platform::test
