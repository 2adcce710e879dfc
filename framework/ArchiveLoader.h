// Serves the entries of one scrambled archive file (see ArchiveFile.h) by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/FileLoader.h"

namespace gmlib {

struct ArchiveEntry {
    std::uint32_t index = 0;   // position in the directory; selects the entry's key stream
    std::uint32_t offset = 0;  // absolute file offset of the entry's first byte
    std::uint32_t size = 0;
};

class CArchiveLoader : public AFileLoader {
public:
    // Opens the archive at `path` (relative: below the current directory) and reads its
    // directory; with `preload` the whole file is kept in memory. Returns a new loader owned by
    // the caller, or null. On failure `error`, when given, receives a message naming the file,
    // except when the file does not exist, where it is left empty: absent patch archives are
    // normal, damaged ones are worth reporting. A directory or entry table that does not fit in the
    // file, a name that cannot be converted, or an archive of 4 GiB or more fails.
    static CArchiveLoader* Open(const std::wstring& path, bool preload, std::wstring* error = nullptr);

    // The entries by full name (root followed by name, UTF-16); of equal names the first stays.
    const std::map<std::wstring, ArchiveEntry>& GetDirectory() const { return directory; }
    const std::wstring& GetPath() const { return path; }

protected:
    // 0 success; 2 absolute name; 3 name not in the archive (exact, case-sensitive match of the
    // canonicalised name); 4 offset beyond the end of the entry; 5 reading the archive file
    // failed. `out` is empty on failure. Loads change nothing: any number of threads may load.
    common::LoadResult LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                std::uint32_t offset, std::uint32_t length) override;

private:
    CArchiveLoader(std::wstring path, std::map<std::wstring, ArchiveEntry> directory)
        : path(std::move(path)), directory(std::move(directory)) {}

    std::wstring path;
    std::map<std::wstring, ArchiveEntry> directory;
    std::vector<std::uint8_t> image;  // the whole file, still scrambled, when preloaded
};

}  // namespace gmlib
