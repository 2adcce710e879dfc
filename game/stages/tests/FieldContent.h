// The stages' checked-in content as the game's loaders would hand it over: models made from their
// descriptions with xgen, each with the stages' mesh effect, the effects of "field/", and pictures
// (a model's textures too) read through the stage's file loader, as the game reads them. Needs a
// device in Direct3D.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/stages/FieldServices.h"
#include "graphics/EffectLoader.h"
#include "graphics/MeshLoader.h"
#include "graphics/StandardEffect.h"
#include "graphics/TextureLoader.h"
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

class ContentResources : public game::IGameResourceLoader {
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
        dxlib::Mesh* mesh = dxlib::MeshLoader().LoadFromMemory(x.data(), static_cast<UINT>(x.size()), loader);
        if (mesh != nullptr)
            mesh->effect = EffectFromFile(std::string(CONTENT_DIR) + "/effects/field/stage.fx");
        return mesh;
    }
    dxlib::Texture* LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                common::IFileLoader* loader) override {
        return dxlib::TextureLoader().Load(name, colorKey, loader);
    }
    dxlib::Effect LoadEffect(const std::wstring& name, common::IFileLoader*) override {
        return EffectFromFile(std::string(CONTENT_DIR) + "/effects/field/" +
                              std::string(name.begin(), name.end()));
    }
};

class ScopedResources {
public:
    explicit ScopedResources(game::IGameResourceLoader* resources) { game::SetGameResourceLoader(resources); }
    ~ScopedResources() { game::SetGameResourceLoader(nullptr); }
};

// Loads "standard.fx" into the shared standard effect.
class StandardSource : public dxlib::INamedEffectLoader {
public:
    dxlib::Effect LoadByName(const std::wstring&, common::IFileLoader*) override {
        return EffectFromFile(std::string(CONTENT_DIR) + "/effects/standard.fx");
    }
};

// A mesh made from an xgen description, drawn through `effectPath` (a file of CONTENT_DIR).
inline dxlib::Mesh* MeshFromDescription(const std::string& description, const std::string& effectPath) {
    std::string x;
    if (!xgen::Generate(description, x).empty()) return nullptr;
    dxlib::Mesh* mesh = dxlib::MeshLoader().LoadFromMemory(x.data(), static_cast<UINT>(x.size()), nullptr);
    if (mesh != nullptr) mesh->effect = EffectFromFile(std::string(CONTENT_DIR) + "/" + effectPath);
    return mesh;
}

// A running battle for the shadow-map pass: the two shared 512 x 512 targets (dropped and made
// again around a device reset, as the battle does), two standing figures, and the figures drawn
// as depth from the light when the pass asks.
class PassHost : public game::IFieldHost, public dxlib::ICallbackResetDirect3D {
public:
    // Makes the figure and the targets on the current device.
    void Make() {
        figure.reset(
            MeshFromDescription("bone root - 0 0 0\nmaterial 0.9 0.9 0.9 1\nbox root 0.8 1.8 0.6 0 0.9 0\n",
                                "effects/field/depth.fx"));
        OnResetDevice();
    }
    float GetPlayerRadius(int) const override { return 0.5f; }
    dxlib::Vector3 GetCameraPos() const override { return camera; }
    dxlib::Texture* GetSharedTexture(int index) const override {
        return index >= 0 && index < 2 ? shared[index].get() : nullptr;
    }
    dxlib::Vector3 GetPlayerPosition(int side) const override { return position[side]; }
    void DrawShadowCaster(int side, const dxlib::Matrix& lightViewProjection) override {
        casters.push_back(side);
        if (!figure || figure->effect.effect == nullptr) return;
        const dxlib::Matrix world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position[side].x, position[side].y,
                                  position[side].z, 1);
        dxlib::Matrix wvp;
        dxlib::MatrixMultiply(&wvp, &world, &lightViewProjection);
        ID3DXEffect* effect = figure->effect.effect;
        effect->SetMatrix("mWVP", &wvp);
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        figure->mesh->DrawSubset(0);
        effect->EndPass();
        effect->End();
    }
    void OnLostDevice() override {
        shared[0].reset();
        shared[1].reset();
    }
    void OnResetDevice() override {
        dxlib::TextureLoader textures;
        shared[0].reset(textures.CreateRenderTarget(512, 512, true));
        shared[1].reset(textures.CreateRenderTarget(512, 512, true));
    }

    dxlib::Vector3 camera{0.0f, 9.0f, -34.0f};
    dxlib::Vector3 position[2] = {{-3.0f, 0.0f, -6.0f}, {3.0f, 0.0f, 6.0f}};
    std::unique_ptr<dxlib::Texture> shared[2];
    std::unique_ptr<dxlib::Mesh> figure;
    std::vector<int> casters;  // the sides drawn as casters, in order
};

}  // namespace fieldtest
