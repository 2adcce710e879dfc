// A file loader with a path stack, as the game's file loader is: a relative name is read below the
// current folder of the stack, through another loader. For the tests of the player code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/PathManager.h"
#include "game/services/GameResources.h"

namespace game::testing {

class PathStackLoader : public IGameFileLoader {
public:
    explicit PathStackLoader(common::IFileLoader* target) : target(target) {}
    // Relative names get the current folder in front (a plain concatenation).
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override;
    int Push(const std::wstring& path) override { return paths.Push(path); }
    int Pop() override { return paths.Pop(); }
    const wchar_t* GetCurrent() const override { return paths.GetCurrent(); }

    // Every name handed on, with "/" for "\", in order.
    std::vector<std::wstring> asked;

private:
    common::IFileLoader* target;
    gmlib::CPathManager paths;
};

// Files from memory, named with "/".
class MemoryFiles : public common::IFileLoader {
public:
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) override;
    void Add(const std::wstring& name, const std::string& bytes) {
        files[name].assign(bytes.begin(), bytes.end());
    }
    void Add(const std::wstring& name, std::vector<std::uint8_t> bytes) { files[name] = std::move(bytes); }

    std::map<std::wstring, std::vector<std::uint8_t>> files;
};

}  // namespace game::testing
