// Loaders and a host for the stage tests: files from a folder or from memory behind a path stack.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/PathManager.h"
#include "game/stages/FieldBase.h"

namespace fieldtest {

// The folder of the checked-in stage data.
inline std::string ContentResource() {
    return std::string(CONTENT_DIR) + "/resource";
}

// Relative names are read below the top of the path stack ("\" separators become "/").
class PathLoader : public game::IFieldFileLoader {
public:
    int Push(const std::wstring& path) override { return paths.Push(path); }
    int Pop() override { return paths.Pop(); }
    const wchar_t* GetCurrent() const override { return paths.GetCurrent(); }
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        std::wstring full = std::wstring(paths.GetCurrent()) + name;
        for (wchar_t& c : full)
            if (c == L'\\') c = L'/';
        asked.emplace_back(full.begin(), full.end());
        return Read(out, std::string(full.begin(), full.end()));
    }
    std::vector<std::string> asked;

protected:
    virtual common::LoadResult Read(std::vector<std::uint8_t>& out, const std::string& name) = 0;
    gmlib::CPathManager paths;
};

class DiskLoader : public PathLoader {
public:
    explicit DiskLoader(std::string rootFolder) : root(std::move(rootFolder)) {}

protected:
    common::LoadResult Read(std::vector<std::uint8_t>& out, const std::string& name) override {
        std::ifstream in(root + "/" + name, std::ios::binary);
        if (!in) return 2;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return 0;
    }
    std::string root;
};

class MemoryLoader : public PathLoader {
public:
    std::map<std::string, std::string> files;

protected:
    common::LoadResult Read(std::vector<std::uint8_t>& out, const std::string& name) override {
        const auto found = files.find(name);
        if (found == files.end()) {
            out.clear();
            return 2;
        }
        out.assign(found->second.begin(), found->second.end());
        return 0;
    }
};

class Host : public game::IFieldHost {
public:
    float radius[2] = {0.0f, 0.0f};
    dxlib::Vector3 camera{0.0f, 0.0f, 0.0f};
    float GetPlayerRadius(int side) const override { return radius[side]; }
    dxlib::Vector3 GetCameraPos() const override { return camera; }
};

// Sets a process-wide seam for the life of the object.
class ScopedHost {
public:
    explicit ScopedHost(game::IFieldHost* host) { game::SetFieldHost(host); }
    ~ScopedHost() { game::SetFieldHost(nullptr); }
};
class ScopedSettings {
public:
    explicit ScopedSettings(const game::FieldSettings& settings) { game::SetFieldSettings(settings); }
    ~ScopedSettings() { game::SetFieldSettings(game::FieldSettings()); }
};

// A stage of `number` with its checked-in "param.txt" read (no meshes) and Reset.
template <class Field>
Field* LoadedField(int number) {
    auto* field = new Field();
    DiskLoader loader(ContentResource());
    char folder[16];
    std::snprintf(folder, sizeof folder, "field/%02d/", number);
    const std::string name(folder);
    loader.Push(std::wstring(name.begin(), name.end()));
    EXPECT_EQ(0, field->LoadParam(&loader));
    field->Reset();
    return field;
}

// A height map of the stage's outer rectangle whose every cell holds `value`.
inline gmlib::smart_ptr<game::CFieldBase::StageHeightMap> FlatMap(const game::CFieldBase& field, float value,
                                                                  std::uint32_t size = 64) {
    gmlib::smart_ptr<game::CFieldBase::StageHeightMap> map(new game::CFieldBase::StageHeightMap());
    map->width = size;
    map->height = size;
    map->scaleX = static_cast<float>(size) / field.GetOuterWidth();
    map->scaleZ = static_cast<float>(size) / field.GetOuterDepth();
    map->heights.assign(static_cast<std::size_t>(size) * size, value);
    return map;
}

}  // namespace fieldtest
