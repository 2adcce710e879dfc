/*
 * Provides two file loaders for the character tests. PathStackLoader turns a relative name into a
 * full one by putting GetCurrent() in front of it, changes every backslash to a slash, records the
 * result in `asked`, and hands the request to `target`. MemoryFiles answers from its `files` map
 * by exact name and ignores offset and length.
 */
#include "game/characters/testing/PathStackLoader.h"

#include <algorithm>

namespace game::testing {

common::LoadResult PathStackLoader::Load(std::vector<std::uint8_t>& out, const std::wstring& name,
                                         std::uint32_t offset, std::uint32_t length) {
    // The prefix is joined with no separator added, so a separator must come from GetCurrent()
    // itself.
    std::wstring full = gmlib::IsAbsolutePath(name) ? name : GetCurrent() + name;
    std::replace(full.begin(), full.end(), L'\\', L'/');
    asked.push_back(full);
    return target->Load(out, full, offset, length);
}

common::LoadResult MemoryFiles::Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                                     std::uint32_t) {
    const auto found = files.find(name);
    if (found == files.end()) {
        out.clear();
        // A missing name empties `out` and returns 2; a found name copies the whole stored content
        // and returns 0.
        return 2;
    }
    out = found->second;
    return 0;
}

}  // namespace game::testing
