#include "game/app/FileLoader.h"

#include <memory>
#include <mutex>

#include "framework/ArchiveLoader.h"
#include "framework/PathUtil.h"
#include "game/services/GameArchives.h"

namespace game {

namespace {

constexpr const wchar_t* kMountPoint = L"resource";

// The whole-loaded archives of the process, in mount order (null for one that could not be opened).
std::mutex cachedMutex;
std::vector<std::shared_ptr<common::IFileLoader>>& CachedArchives() {
    static std::vector<std::shared_ptr<common::IFileLoader>> archives;
    return archives;
}

std::shared_ptr<common::IFileLoader> OpenArchive(const std::wstring& path, bool preload) {
    return std::shared_ptr<common::IFileLoader>(gmlib::CArchiveLoader::Open(path, preload));
}

// The file name of archive `name` (ASCII).
std::wstring ArchiveFile(const char* name) {
    std::wstring file;
    for (const char* c = name; *c != '\0'; ++c) file += static_cast<wchar_t>(*c);
    for (const char* c = kArchiveExtension; *c != '\0'; ++c) file += static_cast<wchar_t>(*c);
    return file;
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
    if (!cacheWhole) {
        for (const char* name : kArchiveNames) {
            std::shared_ptr<common::IFileLoader> archive = OpenArchive(base + ArchiveFile(name), false);
            if (name == kArchiveNames[0]) hasDataArchive = archive != nullptr;
            (void)Mount(archive, kMountPoint);
        }
        return;
    }
    std::lock_guard lock(cachedMutex);
    auto& cached = CachedArchives();
    if (cached.empty()) {
        for (const char* name : kArchiveNames) cached.push_back(OpenArchive(base + ArchiveFile(name), true));
    }
    hasDataArchive = cached[0] != nullptr;
    for (const auto& archive : cached) (void)Mount(archive, kMountPoint);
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
