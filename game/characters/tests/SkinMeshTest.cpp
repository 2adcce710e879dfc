/*
 * Tests that the skinned models, the rigid part model and the character mesh cache load and draw
 * correctly on the null device. Each test writes model, effect and ramp bytes into the fixture's
 * in-memory loader, loads a model through its factory, draws it, and reads the driver's recorded
 * draws. Passes and the kBody/kOutline/kOutlineBehind/kShadow constants reduce each draw to its
 * pass, cull mode and depth-write setting, so a whole draw order is checked by one EXPECT_EQ.
 * ShadowPass points a global shadow matrix at a local for one scope, which switches a model's Draw
 * to its shadow pass. CharacterMeshTest adds a cache and per-file request counts.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/Param.h"
#include "game/characters/CharacterMesh.h"
#include "game/characters/MeshPlayer.h"
#include "game/characters/SkinMeshDefault.h"
#include "game/characters/SkinMeshExplode.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/characters/tests/SkinMeshTestSupport.h"

namespace {

using skinmeshtest::BarAnimation;
using skinmeshtest::BarModel;
using skinmeshtest::Bytes;
using skinmeshtest::DrawSeen;
using skinmeshtest::Pass;
using skinmeshtest::SkinMeshTest;

// Pass, cull mode and depth writes of each draw, for comparing whole sequences.
struct Seen {
    Pass pass;
    DWORD cull;
    DWORD zWrite;
    bool operator==(const Seen&) const = default;
};
// Lets gtest print Seen values in failure messages; names is indexed by the enum's value, so its
// order must stay Body, Outline, Shadow, Other.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    const char* names[] = {"body", "outline", "shadow", "other"};
    return out << "{" << names[static_cast<int>(s.pass)] << " cull " << s.cull << " zwrite " << s.zWrite
               << "}";
}
// Keeps each draw's stage-1 texture out of the result, so only pass, cull mode and depth writes
// take part in the comparisons.
std::vector<Seen> Passes(const std::vector<DrawSeen>& draws) {
    std::vector<Seen> out;
    for (const DrawSeen& d : draws) out.push_back({d.pass, d.cull, d.zWrite});
    return out;
}

// The body pass culls CCW and writes depth.
const Seen kBody{Pass::Body, D3DCULL_CCW, TRUE};
// Outlines cull CW, the opposite of the body; this one also writes depth.
const Seen kOutline{Pass::Outline, D3DCULL_CW, TRUE};
// Same outline with depth writes off, so a body drawn later still covers it.
const Seen kOutlineBehind{Pass::Outline, D3DCULL_CW, FALSE};
const Seen kShadow{Pass::Shadow, D3DCULL_CCW, TRUE};

// Compares bits, not values: the identity check fails on any -0.0f or rounding difference.
bool SameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    return std::memcmp(&a, &b, sizeof(D3DXMATRIX)) == 0;
}

// Sets a shadow-map matrix for its lifetime.
class ShadowPass {
public:
    // Stores the target so the destructor can set it back to null at scope end; the matrix must
    // outlive this object.
    ShadowPass(const D3DXMATRIX* matrix, const D3DXMATRIX** pointer) : pointer(pointer) { *pointer = matrix; }
    ~ShadowPass() { *pointer = nullptr; }

private:
    const D3DXMATRIX** pointer;
};

// The last two requests show the order of lookup: the .fxc is always asked for second to last, and
// the last request is the file whose bytes were used. With neither file present, the .fx is still
// asked for and Create returns null.
TEST_F(SkinMeshTest, DefaultModelPrefersTheCompiledFormOfItsEffect) {
    const struct {
        const char* what;
        bool compiled, plain, loads;
        const wchar_t* used;
    } cases[] = {
        {"compiled", true, true, true, L"a/b/m.fxc"},
        {"plain", false, true, true, L"a/b/m.fx"},
        {"neither", false, false, false, L"a/b/m.fx"},
    };
    for (const auto& c : cases) {
        files.files.clear();
        files.asked.clear();
        files.files[L"a/b/m.x"] = Bytes(BarModel(1));
        if (c.compiled) files.files[L"a/b/m.fxc"] = skinmeshtest::SourceFile("content/effects/figure.fx");
        if (c.plain) files.files[L"a/b/m.fx"] = skinmeshtest::SourceFile("content/effects/figure.fx");
        std::unique_ptr<game::SkinMeshDefault> model(game::SkinMeshDefault::Create("a/b/m.x", &files));
        EXPECT_EQ(c.loads, model != nullptr) << c.what;
        // Guards the two index reads below against a loader that was asked fewer than two times.
        ASSERT_GE(files.asked.size(), 2u);
        EXPECT_EQ(L"a/b/m.fxc", files.asked[files.asked.size() - 2]) << c.what;
        EXPECT_EQ(c.used, files.asked.back()) << c.what;
    }
    EXPECT_EQ(nullptr, game::SkinMeshDefault::Create("missing.x", &files));
}

// BarModel(2, true) gives a skinned bar with two materials plus a rigid tip with one material, so
// three draws are expected.
TEST_F(SkinMeshTest, DefaultModelDrawsEachCombinationWithItsMaterial) {
    files.files[L"m.x"] = Bytes(BarModel(2, true));
    files.files[L"m.fx"] = skinmeshtest::SourceFile("content/effects/figure.fx");
    std::unique_ptr<game::SkinMeshDefault> model(game::SkinMeshDefault::Create("m.x", &files));
    ASSERT_TRUE(model);
    // Combined matrices are built from frame 0 with no parent before Draw.
    model->UpdateCombinedMatrices(&model->GetFrames()[0], nullptr);
    model->Draw();
    // Two bone combinations, then the rigid tip's one material.
    ASSERT_EQ(3u, driver->draws.size());
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* diffuse = driver->draws[i].constants->Find("MaterialDiffuse");
        ASSERT_NE(nullptr, diffuse);
        // BarModel writes green as 0.2 * m, so combination 0 expects 0.0 and combination 1 expects
        // 0.2.
        EXPECT_FLOAT_EQ(0.2f * static_cast<float>(i), diffuse->floats[1]) << "combination " << i;
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_SELECTARG2),
                  driver->draws[i].state.stageStates[0][D3DTSS_COLOROP]);
    }
    // After Draw, stage 0's colour op must be MODULATE again, not the SELECTARG2 the draws used.
    DWORD colorOp = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &colorOp);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), colorOp);
}

// Bone1's offset undoes its rest place 2 up along y, so its y translation (_42) is -2, while
// Bone0's is 0.
TEST_F(SkinMeshTest, BoneOffsetsByFrameName) {
    files.files[L"m.x"] = Bytes(BarModel(1));
    files.files[L"m.fx"] = skinmeshtest::SourceFile("content/effects/figure.fx");
    std::unique_ptr<game::SkinMeshDefault> model(game::SkinMeshDefault::Create("m.x", &files));
    ASSERT_TRUE(model);
    EXPECT_EQ(-2.0f, model->GetBoneOffsetMatrix("Bone1")->_42);
    EXPECT_EQ(0.0f, model->GetBoneOffsetMatrix("Bone0")->_42);
    // Not a bone, or no frame at all: the identity.
    for (const char* name : {"Root", "Nope"}) {
        const D3DXMATRIX* m = model->GetBoneOffsetMatrix(name);
        ASSERT_NE(nullptr, m) << name;
        EXPECT_TRUE(SameMatrix(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), *m)) << name;
    }
}

// Each case starts from ResetFiles, so only one needed file is missing or broken at a time.
// "technique {" stands for effect bytes that exist but fail to compile.
TEST_F(SkinMeshTest, PlayerModelNeedsItsModelRampAndEffect) {
    const struct {
        const char* what;
        const wchar_t* missing;
        const char* replaced;  // new bytes of `missing` instead of removing it
        bool loads;
    } cases[] = {
        {"complete", nullptr, nullptr, true},
        {"no model", L"body.x", nullptr, false},
        {"no ramp", L"toon.png", nullptr, false},
        {"an effect that does not compile", L"SkinnedMesh.fxc", "technique {", false},
        {"no effect at all", L"SkinnedMesh.fxc", nullptr, false},
    };
    for (const auto& c : cases) {
        ResetFiles();
        files.files[L"body.x"] = Bytes(BarModel(2));
        if (c.missing != nullptr) {
            if (c.replaced != nullptr)
                files.files[c.missing] = Bytes(c.replaced);
            else
                files.files.erase(c.missing);
        }
        std::unique_ptr<game::SkinMeshPlayer> model(game::SkinMeshPlayer::Load("body.x", &files));
        EXPECT_EQ(c.loads, model != nullptr) << c.what;
        if (!model) continue;
        // On success the per-material lists hold one zero for each of the bar's two materials.
        EXPECT_EQ(std::vector<int>({0, 0}), model->outlineClass);
        EXPECT_EQ(std::vector<int>({0, 0}), model->hidden);
        EXPECT_FALSE(model->toonTexture.IsEmpty());
        for (const dxlib::FigureMesh& mesh : model->GetMeshes()) EXPECT_TRUE(mesh.effect);
    }
}

// outlineClass {0, 1} gives the two materials different outline passes. Each expected list is the
// exact draw order for one Draw. A thickness of 0 removes outline draws entirely.
// allOutlinesBehind turns every outline into the no-depth-write kind and moves it ahead of both
// bodies. A hidden entry of 1 removes one body draw, as the last two cases show.
TEST_F(SkinMeshTest, PlayerModelPassesFollowTheOutlineSettings) {
    files.files[L"body.x"] = Bytes(BarModel(2, true));
    std::unique_ptr<game::SkinMeshPlayer> model(game::SkinMeshPlayer::Load("body.x", &files));
    ASSERT_TRUE(model);
    model->UpdateCombinedMatrices(nullptr);
    model->outlineClass = {0, 1};  // material 1 is outlined behind the body
    const struct {
        const char* what;
        float thickness;
        bool behind;
        std::vector<int> hidden;
        std::vector<Seen> draws;  // material 0's combination comes first
    } cases[] = {
        {"no outline", 0.0f, false, {0, 0}, {kBody, kBody}},
        {"near", 0.01f, false, {0, 0}, {kOutlineBehind, kBody, kOutline, kBody}},
        {"far: every outline behind", 0.01f, true, {0, 0}, {kOutlineBehind, kOutlineBehind, kBody, kBody}},
        {"material 1 hidden", 0.01f, false, {0, 1}, {kBody, kOutline}},
        {"material 0 hidden, no outline", 0.0f, false, {1, 0}, {kBody}},
    };
    for (const auto& c : cases) {
        // Records are appended across cases, so only those after this index belong to the current
        // Draw.
        const std::size_t from = driver->draws.size();
        model->outlineThickness = c.thickness;
        model->allOutlinesBehind = c.behind;
        model->hidden = c.hidden;
        model->Draw();
        const std::vector<DrawSeen> draws = Draws(from);
        EXPECT_EQ(c.draws, Passes(draws)) << c.what;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            // Every pass binds the toon ramp on stage 1.
            EXPECT_EQ(model->toonTexture->texture, draws[i].stage1) << c.what;
            const auto* thickness = driver->draws[from + i].constants->Find("fThickness");
            ASSERT_NE(nullptr, thickness);
            // The thickness constant is set on every draw, even when it is 0.
            EXPECT_EQ(c.thickness, thickness->floats[0]);
        }
        // Whatever passes ran, Draw leaves depth writes on and CCW culling in place.
        DWORD zWrite = 0, cull = 0;
        device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
        device->GetRenderState(D3DRS_CULLMODE, &cull);
        EXPECT_EQ(static_cast<DWORD>(TRUE), zWrite) << c.what;
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull) << c.what;
    }

    // While the stage draws its shadow map: pass 2 only, under the shadow matrix.
    D3DXMATRIX light(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    // While this global is set, Draw makes only shadow draws, one per material, and ignores the
    // outline settings. The light's scale of 2 appears as mViewProj's first float.
    ShadowPass shadow(&light, &game::skinnedShadowMapViewProjection);
    model->hidden = {0, 0};
    model->outlineThickness = 0.01f;
    const std::size_t from = driver->draws.size();
    model->Draw();
    EXPECT_EQ(std::vector<Seen>({kShadow, kShadow}), Passes(Draws(from)));
    const auto* viewProjection = driver->draws[from].constants->Find("mViewProj");
    ASSERT_NE(nullptr, viewProjection);
    EXPECT_EQ(2.0f, viewProjection->floats[0]);
}

// A clone copies the outline list and thickness but shares the ramp texture and the frame
// hierarchy. It gets its own animation state: advancing the clone to 10 leaves the original at 0.
TEST_F(SkinMeshTest, PlayerModelCloneSharesTheRampAndCopiesTheLists) {
    files.files[L"body.x"] = Bytes(BarModel(2));
    std::unique_ptr<game::SkinMeshPlayer> model(game::SkinMeshPlayer::Load("body.x", &files));
    ASSERT_TRUE(model);
    // LoadForFigure returns 0 when the animation image loads.
    ASSERT_EQ(0, model->LoadForFigure(BarAnimation().data(), BarAnimation().size()));
    model->outlineClass = {1, 0};
    model->outlineThickness = 0.5f;
    std::unique_ptr<game::SkinMeshPlayer> clone(model->Clone());
    EXPECT_EQ(model->outlineClass, clone->outlineClass);
    EXPECT_EQ(0.5f, clone->outlineThickness);
    EXPECT_EQ(model->toonTexture.get(), clone->toonTexture.get());
    EXPECT_EQ(model->GetSharedFrames(), clone->GetSharedFrames());
    clone->GetAnimation().Update(10);
    EXPECT_EQ(10u, clone->GetAnimation().GetTime());
    EXPECT_EQ(0u, model->GetAnimation().GetTime());
    // As a player's figure.
    game::PlayerFigure* figure = clone.get();
    // Root, Bone0 and Bone1 make three frames; material 1's green is 0.2, as BarModel writes it.
    EXPECT_EQ(3u, figure->GetFrameCount());
    EXPECT_EQ(2u, figure->GetMaterialCount());
    EXPECT_FLOAT_EQ(0.2f, figure->GetMaterial(1).Diffuse.g);
    std::unique_ptr<game::PlayerFigure> again(figure->Clone());
    EXPECT_NE(nullptr, again);
}

TEST_F(SkinMeshTest, PlayerModelAsAFigureAnswersTheSkinsBoneOffsets) {
    files.files[L"body.x"] = Bytes(BarModel(1));
    std::unique_ptr<game::SkinMeshPlayer> model(game::SkinMeshPlayer::Load("body.x", &files));
    ASSERT_TRUE(model);
    // Combined matrices must exist before the figure answers bone offsets.
    model->UpdateCombinedMatrices(nullptr);
    game::PlayerFigure* figure = model.get();
    ASSERT_NE(nullptr, figure->GetBoneOffsetMatrix("Bone1"));
    EXPECT_EQ(-2.0f, figure->GetBoneOffsetMatrix("Bone1")->_42);

    // The chain anchor: Bone1's offset (2 down) undoes its rest place (2 up), so the chain hangs
    // from the body's origin rather than 2 units above it.
    std::string error;
    const std::string script =
        "chain_bone_bunqkqf \"Bone1\"\nnode_count_lmawgfi 2\nrest_length_kolvmaq 0.5, 0.5\n"
        "max_angle_kxkaxtb 45\nbend_vwjumji 0\nfollow_swujmena 1, 1\nnode_mass_kcypogu 1\n"
        "time_step_gnmhleh 1\nframe_time_ssziiwy 1\n";
    std::shared_ptr<const gmlib::IParam> param(
        gmlib::CParam::LoadFile(script.c_str(), static_cast<unsigned>(script.size()), &error));
    ASSERT_TRUE(param) << error;
    game::testing::TestPlayer player(0);
    player.param = param;
    // release hands the model to the player's smart pointer, so the unique_ptr no longer deletes
    // it.
    player.figure = gmlib::smart_ptr<game::PlayerFigure>(model.release());
    player.chains.resize(1);
    player.chains[0].LoadParams(*param);
    ASSERT_TRUE(player.chains[0].IsUsable());
    // After three steps the chain's first node must still sit at the origin, which holds only if
    // Bone1's offset is applied to its rest place.
    player.UpdateChains(3);
    const dxlib::Vector3& root = player.chains[0].nodes.at(0).position;
    EXPECT_NEAR(0.0f, root.x, 1e-6f);
    EXPECT_NEAR(0.0f, root.y, 1e-6f);
    EXPECT_NEAR(0.0f, root.z, 1e-6f);
}

// One mask per material is loaded, and combination k is drawn with mask k on stage 1. With a
// 30-frame track advanced by 15, the time constant is 15 / 30 = 0.5 on every draw.
TEST_F(SkinMeshTest, ExplosionModelPutsMaskKOnCombinationKAndPlaysTime) {
    files.files[L"blast.x"] = Bytes(BarModel(3));
    for (const wchar_t* mask : {L"explode00_a.png", L"explode01_a.png", L"explode02_a.png"})
        files.files[mask] = skinmeshtest::SourceFile("graphics/tests/fixtures/rgb3x2.png");
    std::unique_ptr<game::SkinMeshExplode> model(game::SkinMeshExplode::Create("blast.x", &files));
    ASSERT_TRUE(model);
    ASSERT_EQ(3u, model->maskTextures.size());
    ASSERT_EQ(0, model->LoadForFigure(BarAnimation().data(), BarAnimation().size()));
    model->GetAnimation().SetTrackLength(0, 30);
    model->GetAnimation().Update(15);
    model->UpdateCombinedMatrices(&model->GetFrames()[0], nullptr);
    model->Draw();
    ASSERT_EQ(3u, driver->draws.size());
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(model->maskTextures[k]->texture, driver->draws[k].state.textures[1]) << "combination " << k;
        const auto* time = driver->draws[k].constants->Find("time");
        ASSERT_NE(nullptr, time);
        EXPECT_EQ(0.5f, time->floats[0]);
    }

    // A clone shares the effect and the masks.
    std::unique_ptr<game::SkinMeshExplode> clone(model->Clone());
    // A clone shares the compiled effect and the mask texture objects rather than loading them
    // again.
    EXPECT_EQ(model->effect.effect, clone->effect.effect);
    EXPECT_EQ(model->maskTextures[2].get(), clone->maskTextures[2].get());
}

// Masks 00 and 02 exist but 01 does not. That slot stays empty, and combination 1 is still drawn,
// with no texture on stage 1. Without LoadForFigure there is no clip, so time is 0.
TEST_F(SkinMeshTest, ExplosionModelLimits) {
    for (const wchar_t* mask : {L"explode00_a.png", L"explode02_a.png"})
        files.files[mask] = skinmeshtest::SourceFile("graphics/tests/fixtures/rgb3x2.png");
    // Four materials: the fourth combination has no mask and is not drawn; a missing mask is no error.
    files.files[L"blast.x"] = Bytes(BarModel(4));
    std::unique_ptr<game::SkinMeshExplode> model(game::SkinMeshExplode::Create("blast.x", &files));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->maskTextures[1].IsEmpty());
    model->UpdateCombinedMatrices(&model->GetFrames()[0], nullptr);
    model->Draw();
    ASSERT_EQ(3u, driver->draws.size());
    EXPECT_EQ(nullptr, driver->draws[1].state.textures[1]);
    EXPECT_EQ(0.0f, driver->draws[0].constants->Find("time")->floats[0]);  // no clip: its start

    // Without the explosion effect, Create fails even though the model and the masks are present.
    files.files.erase(L"explode.fxc");
    EXPECT_EQ(nullptr, game::SkinMeshExplode::Create("blast.x", &files));
}

// A rigid part: a quad of two triangles, one per material.
const char kPartModel[] =
    "xof 0302txt 0032\nMesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,2,1;, 3;0,3,2;;\n"
    " MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
    " MeshMaterialList { 2; 2; 0,1;; Material { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }\n"
    "  Material { 0;1;0;1;; 5; 0;0;0;; 0;0;0;; } } }\n";

// Any one of mesh, ramp or effect missing makes Load return null. On success there is one outline
// class per material.
TEST_F(SkinMeshTest, RigidPartLoadsAndChoosesItsPasses) {
    const struct {
        const char* what;
        const wchar_t* missing;
        bool loads;
    } loads[] = {{"complete", nullptr, true},
                 {"no mesh", L"lance.x", false},
                 {"no ramp", L"toon.png", false},
                 {"no effect", L"OutlineMesh.fxc", false}};
    for (const auto& c : loads) {
        ResetFiles();
        files.files[L"lance.x"] = Bytes(kPartModel);
        if (c.missing != nullptr) files.files.erase(c.missing);
        std::unique_ptr<game::MeshPlayer> part(game::MeshPlayer::Load("lance.x", &files));
        EXPECT_EQ(c.loads, part != nullptr) << c.what;
        if (part) {
            EXPECT_EQ(std::vector<int>({0, 0}), part->outlineClass);
        }
    }

    ResetFiles();
    files.files[L"lance.x"] = Bytes(kPartModel);
    std::unique_ptr<game::MeshPlayer> part(game::MeshPlayer::Load("lance.x", &files));
    ASSERT_TRUE(part);
    // The same outline settings as the skinned player model give the same pass orders.
    part->outlineClass = {0, 1};
    const struct {
        float thickness;
        bool behind;
        std::vector<Seen> draws;
    } cases[] = {
        {0.0f, false, {kBody, kBody}},
        {0.01f, false, {kOutlineBehind, kBody, kOutline, kBody}},
        {0.01f, true, {kOutlineBehind, kOutlineBehind, kBody, kBody}},
    };
    for (const auto& c : cases) {
        const std::size_t from = driver->draws.size();
        part->outlineThickness = c.thickness;
        part->allOutlinesBehind = c.behind;
        part->Draw();
        EXPECT_EQ(c.draws, Passes(Draws(from))) << c.thickness << " " << c.behind;
    }

    // The world matrix translates 5 along x; through the light's scale of 2 this becomes 10 in
    // mWVP's row-major _41 slot. The device's world transform must be unchanged after the draw.
    D3DXMATRIX world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1);
    device->SetTransform(D3DTS_WORLD, &world);
    D3DXMATRIX light(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    ShadowPass shadow(&light, &game::shadowMapViewProjection);
    const std::size_t from = driver->draws.size();
    part->Draw();
    EXPECT_EQ(std::vector<Seen>({kShadow, kShadow}), Passes(Draws(from)));
    const auto* wvp = driver->draws[from].constants->Find("mWVP");
    ASSERT_NE(nullptr, wvp);
    EXPECT_EQ(10.0f, wvp->floats[12]);  // the world's translation through the shadow matrix
    D3DXMATRIX after;
    device->GetTransform(D3DTS_WORLD, &after);
    EXPECT_TRUE(SameMatrix(world, after));
}

// Every reset adds the character's model and animation image; the outline file is left to each
// test.
class CharacterMeshTest : public SkinMeshTest {
protected:
    void ResetFiles() override {
        SkinMeshTest::ResetFiles();
        files.files[L"output.x"] = Bytes(BarModel(2));
        files.files[L"output.xa"] = BarAnimation();
    }
    // Counts how many times the loader was asked for name, to show that files are not read twice.
    std::size_t Asked(const wchar_t* name) const {
        return static_cast<std::size_t>(std::count(files.asked.begin(), files.asked.end(), name));
    }
    game::CharacterMeshCache cache;
};

TEST_F(CharacterMeshTest, LoadsOncePerCharacter) {
    files.files[L"output.xp"] = Bytes("ProfileLine { {1, BACKGROUND} } Spline { 0 { {0.5, 0.25} } }");
    // Asking for character 5 grows the cache to six slots and fills only slot 5.
    gmlib::smart_ptr<game::SkinMeshPlayer> first = game::GetCharacterMesh(cache, 5, &files);
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_EQ(6u, cache.size());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(i == 5, !cache[i].IsEmpty()) << i;
    // The .xp file makes material 1 outline class 1; its spline gives the one clip its three
    // points.
    EXPECT_EQ(std::vector<int>({0, 1}), first->outlineClass);
    ASSERT_EQ(1u, first->GetAnimation().GetClips().size());
    EXPECT_EQ(3u, first->GetAnimation().GetClips()[0].points.size());

    MapFileLoader other;
    // A second request for the same character returns the cached object and never touches the
    // other loader.
    gmlib::smart_ptr<game::SkinMeshPlayer> second = game::GetCharacterMesh(cache, 5, &other);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_TRUE(other.asked.empty());
    EXPECT_EQ(1u, Asked(L"output.x"));
    EXPECT_EQ(1u, Asked(L"output.xa"));
    EXPECT_EQ(1u, Asked(L"output.xp"));
    EXPECT_TRUE(boxes.empty());
}

// A missing outline file still loads, with every class 0. A missing model or animation image
// fails, shows an error box captioned "error" with the file name, and prints the name to standard
// error. Each case uses a fresh cache, and the slot for character 0 exists even when it stays
// empty.
TEST_F(CharacterMeshTest, MissingFiles) {
    const struct {
        const char* what;
        const wchar_t* missing;
        bool loads;
        std::vector<std::string> boxes;
        const char* told;  // standard error
    } cases[] = {
        {"no outline file: all class 0", L"output.xp", true, {}, ""},
        {"no model", L"output.x", false, {"error: output.x"}, "output.x: cannot be read\n"},
        {"no animation image", L"output.xa", false, {"error: output.xa"}, "output.xa: cannot be read\n"},
    };
    for (const auto& c : cases) {
        ResetFiles();
        game::CharacterMeshCache local;
        files.files.erase(c.missing);
        ::testing::internal::CaptureStderr();
        gmlib::smart_ptr<game::SkinMeshPlayer> model = game::GetCharacterMesh(local, 0, &files);
        EXPECT_EQ(c.told, ::testing::internal::GetCapturedStderr()) << c.what;
        EXPECT_EQ(c.loads, !model.IsEmpty()) << c.what;
        ASSERT_EQ(1u, local.size());
        EXPECT_EQ(c.loads, !local[0].IsEmpty()) << c.what;
        EXPECT_EQ(c.boxes, boxes) << c.what;
        if (c.loads) {
            EXPECT_EQ(std::vector<int>({0, 0}), model->outlineClass);
        }
    }
    // A later request tries again.
    files.files[L"output.xa"] = BarAnimation();
    // The last case left the animation image missing; once it is restored, loading character 0
    // succeeds.
    EXPECT_FALSE(game::GetCharacterMesh(cache, 0, &files).IsEmpty());
}

}  // namespace
