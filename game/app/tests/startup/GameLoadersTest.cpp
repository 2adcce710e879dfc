// The game's texture, mesh and effect loaders on the archives that the content test builds, with the
// null device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "game/app/BattleLifecycleLoaders.h"
#include "game/app/FileLoader.h"
#include "game/app/GameEffectLoader.h"
#include "game/app/GameMeshLoader.h"
#include "game/app/GameTextureLoader.h"
#include "game/stages/Field.h"
#include "graphics/StandardEffect.h"
#include "platform/win32/HostPath.h"

namespace {

// Serves files from memory and remembers what it was asked for.
class MapLoader : public common::IFileLoader {
public:
    // Files served by exact name. Every requested name goes into `asked` in call order, including
    // names that are not found.
    std::map<std::wstring, std::vector<std::uint8_t>> files;
    std::vector<std::wstring> asked;
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        asked.push_back(name);
        const auto found = files.find(name);
        out = found != files.end() ? found->second : std::vector<std::uint8_t>{};
        // A found file returns 0 and its bytes. Any other name returns 2 with `out` emptied, so
        // nothing is left over from an earlier call.
        return found != files.end() ? 0 : 2;
    }
};

// A minimal text-format mesh, one face over four vertices, small enough to build inside the test.
constexpr char kQuad[] =
    "xof 0303txt 0032\nMesh {\n 4;\n 0.0;0.0;0.0;,\n 0.0;1.0;0.0;,\n 1.0;1.0;0.0;,\n 1.0;0.0;0.0;;\n"
    " 1;\n 4;0,1,2,3;;\n}\n";

class GameLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null back end is chosen before Direct3DCreate9 is called, so the device below needs
        // no window or display.
        setenv("TORNELIX_D3D9", "null", 1);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, d3d);
        IDirect3DDevice9* device = dxlib::Direct3D::CreateDevice(d3d, nullptr, 64, 48, D3DMULTISAMPLE_NONE);
        ASSERT_NE(nullptr, device);
        // The device must be accepted by the Direct3D singleton (0) before the local reference is
        // released on the next line.
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device));
        device->Release();
        // The content folder is mounted with a trailing backslash; TearDown mounts an empty path
        // so later tests do not read from it.
        game::FileLoader::GetInstance().Mount(platform::FromHostPath(CONTENT_GAME_DIR) + L"\\", false);
    }
    void TearDown() override {
        game::FileLoader::GetInstance().Mount(L"", false);
        d3d->Release();
    }

    std::vector<std::uint8_t> Archived(const std::wstring& name) {
        std::vector<std::uint8_t> bytes;
        // A missing file fails the test with a message but still returns, giving empty bytes.
        EXPECT_EQ(0u, game::FileLoader::GetInstance().Load(bytes, name, 0, 0)) << "missing from the archives";
        return bytes;
    }

    IDirect3D9* d3d = nullptr;
};

TEST_F(GameLoadersTest, Texture_ReadsThroughTheGameLoaderInTheGameFormat) {
    // Push makes the name below relative to common/, and Pop undoes it before the checks, so the
    // later loads in this test give full paths.
    game::FileLoader::GetInstance().Push(L"common/");
    std::unique_ptr<dxlib::Texture> texture(game::GameTextureLoader().Load(L"network_shutdown.png"));
    game::FileLoader::GetInstance().Pop();
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, texture->texture);
    D3DSURFACE_DESC level{};
    ASSERT_EQ(D3D_OK, texture->texture->GetLevelDesc(0, &level));
    EXPECT_EQ(D3DFMT_A8R8G8B8, level.Format);
    EXPECT_EQ(D3DPOOL_MANAGED, level.Pool);
    // More than one level means the loader built mipmaps rather than a single surface.
    EXPECT_GT(texture->texture->GetLevelCount(), 1u) << "a full mip chain";

    EXPECT_EQ(nullptr, game::GameTextureLoader().Load(L"common/no_such.png"));
    // A loader given explicitly is the one asked.
    MapLoader map;
    // The map loader holds no files, so the load fails. The single entry in `asked` shows that the
    // name reached the given loader unchanged instead of going to the archives.
    EXPECT_EQ(nullptr, game::GameTextureLoader().Load(L"common/network_shutdown.png", 0, &map));
    EXPECT_EQ(std::vector<std::wstring>{L"common/network_shutdown.png"}, map.asked);
}

TEST_F(GameLoadersTest, Effect_ReadsTheCompiledFileWithTheSharedPool) {
    ID3DXEffectPool* pool = game::GameEffectLoader::SharedPool();
    ASSERT_NE(nullptr, pool);
    // AddRef followed by Release returns the pool's current reference count, without changing it.
    auto references = [pool] {
        pool->AddRef();
        return pool->Release();
    };
    const ULONG before = references();
    {
        dxlib::Effect first, second;
        game::GameEffectLoader().Load(first, L"standard.fx");
        game::GameEffectLoader().Load(second, L"standard.fx");
        ASSERT_NE(nullptr, first.effect);
        ASSERT_NE(nullptr, second.effect);
        EXPECT_NE(first.effect, second.effect);
        // Two distinct effects each hold one reference to the same pool, and leaving the scope
        // gives both references back.
        EXPECT_EQ(before + 2, references()) << "both effects hold the one pool";
    }
    EXPECT_EQ(before, references());

    dxlib::Effect missing;
    game::GameEffectLoader().Load(missing, L"no_such.fx");
    EXPECT_EQ(nullptr, missing.effect);
}

TEST_F(GameLoadersTest, StandardEffect_LoadsThroughTheGameEffectLoader) {
    game::GameEffectLoader effects;
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    // Load returns 0 on success. ReleaseEffect then drops the effect from the singleton, so the
    // next test finds it empty.
    ASSERT_EQ(0, standard->Load(effects, nullptr));
    EXPECT_NE(nullptr, standard->effect.effect);
    EXPECT_NE(nullptr, standard->worldViewProjection);
    standard->ReleaseEffect();
}

TEST_F(GameLoadersTest, Mesh_TakesTheEffectNamedAfterIt) {
    // The compiled effect is read once from the archives and then served under each expected
    // effect name.
    const std::vector<std::uint8_t> compiled = Archived(L"standard.fxc");
    const std::vector<std::uint8_t> quad(kQuad, kQuad + sizeof kQuad - 1);
    struct Case {
        std::wstring mesh, effect;
    };
    // Worked cases: "stage.x" becomes "stage.fxc"; "model", which has no extension, gets ".fxc"
    // appended; in "a.b/stage.v1.x" only the final ".x" is replaced, keeping the dot in the folder
    // and the earlier one in the name.
    for (const Case& c : {Case{L"stage.x", L"stage.fxc"}, Case{L"model", L"model.fxc"},
                          Case{L"a.b/stage.v1.x", L"a.b/stage.v1.fxc"}}) {
        MapLoader map;
        map.files[c.mesh] = quad;
        map.files[c.effect] = compiled;
        std::unique_ptr<dxlib::Mesh> mesh(game::GameMeshLoader().Load(c.mesh, &map));
        ASSERT_NE(nullptr, mesh);
        EXPECT_NE(nullptr, mesh->effect.effect);
        // The effect is the last name asked for, after the mesh itself.
        EXPECT_EQ(c.effect, map.asked.back());
    }
    // Without its effect the mesh still loads; without the mesh nothing does.
    MapLoader map;
    map.files[L"stage.x"] = quad;
    std::unique_ptr<dxlib::Mesh> bare(game::GameMeshLoader().Load(L"stage.x", &map));
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, bare->effect.effect);
    EXPECT_EQ(nullptr, game::GameMeshLoader().Load(L"absent.x", &map));
}

// The game's resources, noting each model a stage loads and whether its effect came with it.
class NotingResources final : public game::IGameResourceLoader {
public:
    dxlib::Mesh* LoadMesh(const std::wstring& name, common::IFileLoader* loader) override {
        dxlib::Mesh* mesh = game.LoadMesh(name, loader);
        // Only meshes that loaded are noted, sorted by whether an effect came with them.
        if (mesh != nullptr) (mesh->effect.effect != nullptr ? withEffect : withoutEffect).push_back(name);
        return mesh;
    }
    dxlib::Texture* LoadTexture(const std::wstring& name, D3DCOLOR colorKey,
                                common::IFileLoader* loader) override {
        return game.LoadTexture(name, colorKey, loader);
    }
    dxlib::Effect LoadEffect(const std::wstring& name, common::IFileLoader* loader) override {
        return game.LoadEffect(name, loader);
    }

    // Does the actual loading; this class only forwards calls to it and keeps notes.
    game::GameResources game;
    std::vector<std::wstring> withEffect, withoutEffect;
};

// A stage model without its effect beside it would not be drawn at all.
TEST_F(GameLoadersTest, Stages_EveryModelComesWithItsEffect) {
    NotingResources resources;
    // The noting loader is set globally and cleared at the end, because `resources` is local to
    // this test.
    game::SetGameResourceLoader(&resources);
    game::GameFieldFileLoader loader(game::FileLoader::GetInstance());
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        // The notes are cleared for each stage number from 0 to 7, so each stage is judged on its
        // own loads.
        resources.withEffect.clear();
        resources.withoutEffect.clear();
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        ASSERT_FALSE(field.IsEmpty());
        field->Load(&loader);
        // Each stage must load at least three models, all of them with their effects.
        EXPECT_GE(resources.withEffect.size(), 3u);
        EXPECT_EQ(std::vector<std::wstring>{}, resources.withoutEffect);
    }
    game::SetGameResourceLoader(nullptr);
}

}  // namespace
