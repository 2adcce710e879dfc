/*
 * Resolves a file name by asking the mounted loaders in reverse mount order, with each relative
 * name put behind that mount's point. Mount and Unmount push and pop that stack.
 */
#include "framework/VirtualFileLoader.h"

namespace gmlib {

int CVirtualFileLoader::Mount(std::shared_ptr<common::IFileLoader> loader, std::wstring mountPoint) {
    if (!loader) return 1;
    if (!mountPoint.empty() && mountPoint.back() != L'/' && mountPoint.back() != L'\\') mountPoint += L'/';
    mounts.push_back({std::move(loader), std::move(mountPoint)});
    return 0;
}

int CVirtualFileLoader::Unmount() {
    if (mounts.empty()) return 1;
    mounts.pop_back();
    return 0;
}

common::LoadResult CVirtualFileLoader::LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                                std::uint32_t offset, std::uint32_t length) {
    const bool absolute = IsAbsolutePath(name);
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        const std::wstring path = absolute ? name : it->mountPoint + name;
        // Any non-zero answer moves on to the next older mount: with mounts "a/" then "b/", name
        // "x" tries "b/x", then "a/x".
        if (it->loader->Load(out, path, offset, length) == 0) return 0;
    }
    return 2;
}

}  // namespace gmlib
