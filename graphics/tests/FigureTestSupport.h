// A concrete figure and its loading from the fixtures, for the figure tests of this folder.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "graphics/SkinMesh.h"
#include "graphics/tests/NullDevice.h"

class TestFigure : public dxlib::ISkinMesh {
public:
    TestFigure() = default;
    const D3DXMATRIX* GetBoneOffsetMatrix(const std::string& frameName) override {
        if (GetFrames().empty()) return nullptr;
        const d3dx::FRAME* frame = FindFrame(&GetFrames()[0], frameName);
        if (frame == nullptr || frame->meshIndex == d3dx::FRAME::kNone) return nullptr;
        for (dxlib::FigureMesh& mesh : GetMeshes())
            for (std::size_t b = 0; b < mesh.boneFrames.size(); ++b)
                if (mesh.boneFrames[b] == frame->index && mesh.IsSkinned())
                    return mesh.skinInfo->GetBoneOffsetMatrix(static_cast<DWORD>(b));
        return nullptr;
    }
    ISkinMesh* Clone() override { return new TestFigure(*this); }

private:
    TestFigure(const TestFigure& other) = default;
};

inline std::vector<std::uint8_t> FigureFixture(const std::string& name) {
    return FixtureBytes("figures/" + name);
}

// The figure effect of the default content, as the game's loader would serve it.
inline std::vector<std::uint8_t> FigureEffectBytes() {
    std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/../../../content/effects/figure.fx",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves the figure fixtures' textures and the figure effect.
inline void AddFigureFiles(MapFileLoader& files) {
    files.files[L"rgb3x2.png"] = FixtureBytes("rgb3x2.png");
    files.files[L"figure.fx"] = FigureEffectBytes();
}
