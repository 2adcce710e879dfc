#include "game/app/FileLoader.h"

#include <memory>
#include <mutex>

#include "framework/ArchiveLoader.h"
#include "framework/PathUtil.h"

namespace game {

namespace {

constexpr const wchar_t* kMountPoint = L"resource";

// An archive as a mount takes it: the loader, or null and why not.
struct OpenedArchive {
    std::shared_ptr<common::IFileLoader> loader;
    std::wstring problem;
};

// The whole-loaded archives of the process, in mount order.
std::mutex cachedMutex;
std::vector<OpenedArchive>& CachedArchives() {
    static std::vector<OpenedArchive> archives;
    return archives;
}

OpenedArchive OpenArchive(const std::wstring& path, bool preload) {
    std::wstring error;
    OpenedArchive opened{
        std::shared_ptr<common::IFileLoader>(gmlib::CArchiveLoader::Open(path, preload, &error)), {}};
    // The loader leaves the message empty for a file that is not there.
    if (!opened.loader) opened.problem = error.empty() ? L"archive \"" + path + L"\" is missing" : error;
    return opened;
}

}  // namespace

FileLoader& FileLoader::GetInstance() {
    static FileLoader instance(gmlib::GetCurrentDirectoryString());
    return instance;
}

FileLoader::FileLoader(const std::wstring& folder) {
    Mount(folder, false);
}

void FileLoader::Mount(const std::wstring& folder, bool cacheWhole) {
    while (Unmount() == 0) {
    }
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'/' && base.back() != L'\\') base += L'/';
    std::vector<OpenedArchive> opened;
    {
        std::lock_guard lock(cachedMutex);
        auto& cached = CachedArchives();
        if (cacheWhole && cached.empty()) {
            for (const wchar_t* name : kArchiveNames) cached.push_back(OpenArchive(base + name, true));
        }
        if (cacheWhole) opened = cached;
    }
    if (!cacheWhole) {
        for (const wchar_t* name : kArchiveNames) opened.push_back(OpenArchive(base + name, false));
    }
    hasDataArchive = opened[0].loader != nullptr;
    archiveProblems.clear();
    for (const OpenedArchive& archive : opened) {
        (void)Mount(archive.loader, kMountPoint);
        if (!archive.problem.empty()) archiveProblems.push_back(archive.problem);
    }
}

common::LoadResult FileLoader::ReadText(std::string& out, const std::wstring& name) {
    out.clear();
    std::vector<std::uint8_t> bytes;
    const common::LoadResult result = Load(bytes, name, 0, 0);
    if (result != 0) return result;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back(static_cast<char>(bytes[i]));
    }
    return 0;
}

common::LoadResult FileLoader::LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                        std::uint32_t offset, std::uint32_t length) {
    if (gmlib::IsAbsolutePath(name)) return CVirtualFileLoader::LoadImpl(out, name, offset, length);
    return CVirtualFileLoader::LoadImpl(out, GetCurrent() + name, offset, length);
}

}  // namespace game
