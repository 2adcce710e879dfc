// The stages' checked-in content as the game's loaders would hand it over: models made from their
// descriptions with xgen, each with the stages' mesh effect, and the effects of "field/". Needs a
// device in Direct3D.
#pragma once

#include <fstream>
#include <string>

#include "game/stages/FieldServices.h"
#include "graphics/EffectLoader.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"
#include "tools/xgen/XGen.h"

namespace fieldtest {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline dxlib::Effect EffectFromFile(const std::string& path) {
    const std::string text = ReadText(path);
    if (text.empty()) return dxlib::Effect();
    return dxlib::EffectLoader().Load(text.data(), static_cast<UINT>(text.size()), nullptr);
}

class ContentResources : public game::IFieldResourceLoader {
public:
    std::vector<std::string> meshes;  // names asked for, with their stage folder
    dxlib::Mesh* LoadMesh(const std::wstring& name, common::IFileLoader* loader) override {
        const auto* paths = dynamic_cast<const gmlib::IPathManager*>(loader);
        std::wstring folder = paths != nullptr ? paths->GetCurrent() : L"";
        // "field\NN\" names the stage.
        const std::string current(folder.begin(), folder.end());
        const std::string number = current.size() >= 9 ? current.substr(6, 2) : "";
        std::string base(name.begin(), name.end());
        base = base.substr(0, base.size() - 2);
        meshes.push_back(number + "/" + base);
        const std::string description =
            ReadText(std::string(CONTENT_DIR) + "/models/field/" + number + "_" + base + ".txt");
        if (description.empty()) return nullptr;
        std::string x;
        if (!xgen::Generate(description, x).empty()) return nullptr;
        dxlib::Mesh* mesh =
            dxlib::MeshLoader().LoadFromMemory(x.data(), static_cast<UINT>(x.size()), nullptr);
        if (mesh != nullptr)
            mesh->effect = EffectFromFile(std::string(CONTENT_DIR) + "/effects/field/stage.fx");
        return mesh;
    }
    dxlib::Texture* LoadTexture(const std::wstring&, D3DCOLOR, common::IFileLoader*) override {
        return nullptr;
    }
    dxlib::Effect LoadEffect(const std::wstring& name, common::IFileLoader*) override {
        return EffectFromFile(std::string(CONTENT_DIR) + "/effects/field/" +
                              std::string(name.begin(), name.end()));
    }
};

class ScopedResources {
public:
    explicit ScopedResources(game::IFieldResourceLoader* resources) {
        game::SetFieldResourceLoader(resources);
    }
    ~ScopedResources() { game::SetFieldResourceLoader(nullptr); }
};

// Loads "standard.fx" into the shared standard effect.
class StandardSource : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override {
        return EffectFromFile(std::string(CONTENT_DIR) + "/effects/standard.fx");
    }
};

}  // namespace fieldtest
