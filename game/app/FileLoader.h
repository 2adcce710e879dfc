// The game's single file loader: the nine data archives mounted over each other under "resource"
// (a later archive replaces the files of an earlier one) and a stack of current folders against which
// relative names are read.
//
// Used from the game thread and the battle's loading thread, never at the same time; Mount must not
// run while another thread reads.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/PathManager.h"
#include "framework/VirtualFileLoader.h"

namespace game {

class FileLoader : public gmlib::CVirtualFileLoader, public gmlib::CPathManager {
public:
    // In mount order.
    static constexpr std::array<const wchar_t*, 9> kArchiveNames = {
        L"data.arc",    L"patch00.arc", L"patch01.arc", L"patch02.arc", L"patch03.arc",
        L"patch04.arc", L"patch05.arc", L"patch06.arc", L"patch07.arc"};

    // The shared instance; the first call mounts the current directory without caching.
    static FileLoader& GetInstance();

    // Mounts `folder` without caching.
    explicit FileLoader(const std::wstring& folder);

    using gmlib::CVirtualFileLoader::Mount;
    // Replaces every mount by the archives of `folder` ("" or ending in a separator or not). An archive
    // that cannot be opened adds nothing. With `cacheWhole`, each archive is read into memory once per
    // process and later calls reuse it, whatever their folder.
    void Mount(const std::wstring& folder, bool cacheWhole);

    // The whole file as text: every CR LF becomes LF, and the text ends at the first zero byte. On
    // failure the load's result code with `out` empty; 0 on success.
    common::LoadResult ReadText(std::string& out, const std::wstring& name);

    // Whether the last Mount found "data.arc".
    bool HasDataArchive() const { return hasDataArchive; }
    // What was wrong with each archive that the last Mount could not open, in mount order, in the
    // archive tools' words: 'archive "PATH" is missing' or 'archive "PATH" is damaged: REASON'.
    const std::vector<std::wstring>& GetArchiveProblems() const { return archiveProblems; }

protected:
    // An absolute name is read as it is, a relative one below the current folder; every mount is
    // asked from the newest (its mount point followed by the name). 0, or 2 when no mount has it.
    common::LoadResult LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                std::uint32_t offset, std::uint32_t length) override;

private:
    bool hasDataArchive = false;
    std::vector<std::wstring> archiveProblems;
};

}  // namespace game
