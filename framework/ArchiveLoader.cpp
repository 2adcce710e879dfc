#include "framework/ArchiveLoader.h"

#include <cstring>
#include <limits>

#include "framework/ArchiveFile.h"
#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "platform/win32/File.h"

namespace gmlib {

namespace {

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() { CloseHandle(handle); }
};

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
    DWORD read = 0;
    return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

std::wstring Damaged(const std::wstring& path, const std::string& reason) {
    return L"archive \"" + path + L"\" is damaged: " + std::wstring(reason.begin(), reason.end());
}

// The directory and the file's size, read with the file's own checks; an empty string or why not.
std::string ReadDirectory(HANDLE file, std::uint64_t& fileSize, std::vector<std::uint8_t>& directory) {
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return "its size cannot be read";
    fileSize = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    // Entry offsets are 32-bit.
    if (fileSize > std::numeric_limits<std::uint32_t>::max()) return "it is 4 GiB or larger";
    std::uint8_t word[4];
    if (!ReadExactly(file, word, 4)) return "it is shorter than its directory size field";
    const std::uint32_t size =
        static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
        static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
    if (size > fileSize - 4) return "the directory runs past the end of the file";
    // Padded to whole words for the stream, then cut back.
    directory.assign((size + 3u) & ~3u, 0);
    if (!ReadExactly(file, directory.data(), size)) return "the directory cannot be read whole";
    ScrambleArchiveBytes(ArchiveDirectorySeed(), directory.data(), directory.size());
    directory.resize(size);
    return {};
}

}  // namespace

CArchiveLoader* CArchiveLoader::Open(const std::wstring& path, bool preload, std::wstring* error) {
    std::wstring full = path;
    if (!IsAbsolutePath(path)) {
        std::wstring current = GetCurrentDirectoryString();
        if (!current.empty() && current.back() != L'\\') current += L'\\';
        full = current + path;
    }
    full = CanonicalizePath(full);
    auto fail = [&](std::wstring message) -> CArchiveLoader* {
        if (error != nullptr) *error = std::move(message);
        return nullptr;
    };

    std::uint64_t fileSize = 0;
    std::vector<std::uint8_t> bytes;
    {
        HANDLE file =
            CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return fail({});
            return fail(L"archive \"" + full + L"\" cannot be opened");
        }
        HandleCloser closer{file};
        if (std::string reason = ReadDirectory(file, fileSize, bytes); !reason.empty()) {
            return fail(Damaged(full, reason));
        }
    }
    ArchiveDirectory stored;
    if (std::string reason = ParseArchiveDirectory(bytes.data(), bytes.size(), fileSize, stored);
        !reason.empty()) {
        return fail(Damaged(full, reason));
    }

    std::wstring root;
    if (!stored.root.empty() && ToWide(stored.root.c_str(), root) != 0) {
        return fail(Damaged(full, "the root name cannot be converted"));
    }
    std::map<std::wstring, ArchiveEntry> directory;
    auto offset = static_cast<std::uint32_t>(4 + bytes.size());
    for (std::uint32_t i = 0; i < stored.entries.size(); ++i) {
        std::wstring name;
        const std::string& narrow = stored.entries[i].name;
        // A zero byte cuts the name: the conversion reads up to it.
        if (!narrow.empty() && narrow[0] != '\0' && ToWide(narrow.c_str(), name) != 0) {
            return fail(Damaged(full, "an entry name cannot be converted"));
        }
        directory.try_emplace(root + name, ArchiveEntry{i, offset, stored.entries[i].size});
        offset += stored.entries[i].size;
    }

    auto* loader = new CArchiveLoader(full, std::move(directory));
    if (preload) {
        CFileLoader plain;
        if (plain.Load(loader->image, full, 0, 0) != 0 || loader->image.size() != fileSize) {
            delete loader;
            return fail(L"archive \"" + full + L"\" cannot be read whole");
        }
    }
    return loader;
}

common::LoadResult CArchiveLoader::LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                            std::uint32_t offset, std::uint32_t length) {
    std::vector<std::uint8_t>().swap(out);
    const std::wstring key = CanonicalizePath(name);
    if (IsAbsolutePath(key)) return 2;
    const auto it = directory.find(key);
    if (it == directory.end()) return 3;
    const ArchiveEntry& entry = it->second;
    if (offset > entry.size) return 4;
    std::uint32_t n = entry.size - offset;
    if (length != 0 && length < n) n = length;
    if (n == 0) return 0;

    // The stream starts at the entry's first byte, so everything before `offset` is read too.
    const std::uint32_t span = offset + n;
    std::vector<std::uint8_t> bytes;
    if (!image.empty()) {
        bytes.assign(image.begin() + entry.offset, image.begin() + entry.offset + span);
    } else {
        CFileLoader plain;
        // The file may have changed since Open: a short read is a failure, not a short entry.
        if (plain.Load(bytes, path, entry.offset, span) != 0 || bytes.size() != span) return 5;
    }
    ScrambleArchiveBytes(ArchiveEntrySeed(entry.index), bytes.data(), bytes.size());
    bytes.erase(bytes.begin(), bytes.begin() + offset);
    out = std::move(bytes);
    return 0;
}

}  // namespace gmlib
