// A stack of mounted loaders, asked from the most recently mounted to the first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/FileLoader.h"

namespace gmlib {

class CVirtualFileLoader : public AFileLoader {
public:
    struct MountEntry {
        std::shared_ptr<common::IFileLoader> loader;
        std::wstring mountPoint;  // ends in "/" or "\" unless empty
    };

    // Appends `loader` as the newest mount; "/" is appended to a mount point that is not empty and
    // does not end in a separator. 0, or 1 for a null loader (nothing is mounted).
    virtual int Mount(std::shared_ptr<common::IFileLoader> loader, std::wstring mountPoint);
    // Removes the newest mount and drops its reference: 0, or 1 when nothing is mounted.
    virtual int Unmount();

protected:
    // Asks every mount from the newest: an absolute name as it is, a relative one behind the
    // mount point. 0 at the first success; otherwise 2, whatever the mounts answered. Each mounted
    // loader empties `out` itself, so with nothing mounted `out` keeps its contents.
    // Mount, Unmount and loads must not run at the same time on one object.
    common::LoadResult LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                std::uint32_t offset, std::uint32_t length) override;

private:
    std::vector<MountEntry> mounts;
};

}  // namespace gmlib
