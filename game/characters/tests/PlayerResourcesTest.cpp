// The resource helpers on the null device: each side's colour folder first, then the character's
// own folder.
#include <cstring>

#include "game/app/testing/GameResourcesForTests.h"
#include "game/characters/tests/PlayerTestSupport.h"
#include "graphics/Figure.h"
#include "graphics/tests/NullDevice.h"

namespace {

using game::testing::TestPlayer;

// An uncompressed 24-bit BMP of width × 1 pixels, so that the loaded size tells the files apart.
std::vector<std::uint8_t> Bmp(std::uint32_t width) {
    const std::uint32_t row = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> out(54 + row, 0);
    auto put = [&out](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(out.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, 1, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, row, 4);
    return out;
}

class PlayerResourcesTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        static_cast<void>(loader.Push(L"player/99/"));
    }

    UINT LoadedWidth(int side, const wchar_t* name) {
        TestPlayer player(side);
        player.SetFileLoader(&loader);
        player.textures.resize(1);
        player.LoadTexture(0, name);
        return player.GetTexture(0).IsEmpty() ? 0 : player.GetTexture(0)->imageInfo.Width;
    }

    game::testing::ScopedGameResources resources;
    game::testing::MemoryFiles files;
    game::testing::PathStackLoader loader{&files};
};

TEST_F(PlayerResourcesTest, Textures_ColourFolderFirstThenTheCharactersFolder) {
    files.Add(L"player/99/01/mark.bmp", Bmp(2));
    files.Add(L"player/99/mark.bmp", Bmp(1));
    EXPECT_EQ(2u, LoadedWidth(1, L"mark.bmp")) << "side 1 wears its own colour";
    loader.asked.clear();
    EXPECT_EQ(1u, LoadedWidth(0, L"mark.bmp")) << "side 0 falls back to the character folder";
    EXPECT_EQ((std::vector<std::wstring>{L"player/99/00/mark.bmp", L"player/99/mark.bmp"}), loader.asked);
    EXPECT_EQ(0u, LoadedWidth(0, L"missing.bmp"));
    EXPECT_STREQ(L"player\\99\\", loader.GetCurrent()) << "the path stack is left as it was";
}

TEST_F(PlayerResourcesTest, Textures_AnEntryIsLoadedOnce) {
    files.Add(L"player/99/mark.bmp", Bmp(1));
    TestPlayer player(0);
    player.SetFileLoader(&loader);
    player.textures.resize(2);
    player.LoadTexture(1, L"mark.bmp");
    loader.asked.clear();
    player.LoadTexture(1, L"mark.bmp");
    EXPECT_TRUE(loader.asked.empty());
    EXPECT_TRUE(player.GetTexture(0).IsEmpty());
    EXPECT_EQ(1u, player.GetTexture(1)->imageInfo.Width);
    EXPECT_TRUE(player.GetSound(-1).IsEmpty());
}

// A mesh of one triangle per material, each naming its texture.
std::string MeshText(const char* first, const char* second) {
    std::string text = "xof 0302txt 0032\nMesh {\n3; 0;0;0;, 0;1;0;, 1;0;0;;\n2;\n3;0,1,2;,3;0,1,2;;\n";
    text += "MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;,3;0,0,0;; }\nMeshMaterialList { 2; 2; 0,1;;\n";
    for (const char* texture : {first, second})
        text += std::string("Material { 1;1;1;1;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { \"") + texture +
                "\"; } }\n";
    return text + "}\n}\n";
}

UINT Width(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    return desc.Width;
}

TEST_F(PlayerResourcesTest, Meshes_TakeTheColourFoldersTexturesWhereItHasThem) {
    files.Add(L"player/99/body.x", MeshText("skin.bmp", "eye.bmp"));
    files.Add(L"player/99/skin.bmp", Bmp(1));
    files.Add(L"player/99/eye.bmp", Bmp(1));
    files.Add(L"player/99/01/skin.bmp", Bmp(2));
    struct Case {
        int side;
        UINT skin, eye;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 2, 1}}) {
        TestPlayer player(c.side);
        player.SetFileLoader(&loader);
        player.meshes.resize(1);
        player.LoadMesh(0, L"body.x");
        ASSERT_FALSE(player.GetMesh(0).IsEmpty()) << c.side;
        const dxlib::Mesh& mesh = *player.GetMesh(0);
        ASSERT_EQ(2u, mesh.textures.size());
        ASSERT_NE(nullptr, mesh.textures[0]);
        ASSERT_NE(nullptr, mesh.textures[1]);
        EXPECT_EQ(c.skin, Width(mesh.textures[0])) << "side " << c.side;
        EXPECT_EQ(c.eye, Width(mesh.textures[1])) << "side " << c.side;
        EXPECT_EQ(1u, Count(mesh.textures[0])) << "the mesh holds one reference";
    }
    EXPECT_STREQ(L"player\\99\\", loader.GetCurrent());
}

// The same for a skinned model's first mesh (the figure, a tail) and for a mesh already loaded: a
// material whose picture the side's folder holds takes it, the others keep what they had.
TEST_F(PlayerResourcesTest, Retexture_TakesTheSideFoldersPictureWhereItHasOne) {
    files.Add(L"player/99/skin.bmp", Bmp(1));
    files.Add(L"player/99/eye.bmp", Bmp(1));
    files.Add(L"player/99/01/skin.bmp", Bmp(2));
    const std::string model =
        "xof 0302txt 0032\nFrame Root {\nFrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n" +
        MeshText("skin.bmp", "eye.bmp").substr(17) + "}\n";
    dxlib::CFigure figure;
    ASSERT_EQ(0, figure.CreateFromMemory(model.data(), model.size(), &loader));
    ASSERT_FALSE(figure.GetMeshes().empty());
    std::vector<dxlib::FigureMaterial>& materials = figure.GetMeshes()[0].materials;
    ASSERT_EQ(2u, materials.size());
    ASSERT_TRUE(materials[0].texture);
    ASSERT_TRUE(materials[1].texture);
    IDirect3DTexture9* eye = materials[1].texture.get();

    TestPlayer player(1);
    player.SetFileLoader(&loader);
    player.RetextureFromColorFolder(figure);
    EXPECT_EQ(2u, Width(materials[0].texture.get())) << "side 1's own picture";
    EXPECT_EQ(eye, materials[1].texture.get()) << "none in 01/: kept";
    EXPECT_STREQ(L"player\\99\\", loader.GetCurrent());

    TestPlayer side0(0);
    side0.SetFileLoader(&loader);
    IDirect3DTexture9* skin = materials[0].texture.get();
    side0.RetextureFromColorFolder(figure);
    EXPECT_EQ(skin, materials[0].texture.get()) << "00/ holds no pictures";
}

// Weapons and effects draw a mesh with its own effect: the compiled effect named like the mesh.
TEST_F(PlayerResourcesTest, Meshes_ComeWithTheEffectNamedLikeThem) {
    files.Add(L"player/99/body.x", MeshText("skin.bmp", "eye.bmp"));
    files.Add(L"player/99/shot.x", MeshText("skin.bmp", "eye.bmp"));
    files.Add(L"player/99/shot.fxc",
              "technique T { pass { vertex <% void main() {} %> fragment <% void main() {} %> } }");
    TestPlayer player(0);
    player.SetFileLoader(&loader);
    player.meshes.resize(2);
    player.LoadMesh(0, L"body.x");
    player.LoadMesh(1, L"shot.x");
    ASSERT_FALSE(player.GetMesh(0).IsEmpty());
    ASSERT_FALSE(player.GetMesh(1).IsEmpty());
    EXPECT_EQ(nullptr, player.GetMesh(0)->effect.effect) << "no effect file: none";
    EXPECT_NE(nullptr, player.GetMesh(1)->effect.effect);
}

}  // namespace

namespace {

// A model that is missing or refused, or that comes without a usable animation image, stops the
// character's loading with a message box instead of leaving a figure without motions.
TEST_F(PlayerResourcesTest, Figure_ModelAndAnimationImageAreBothNeeded) {
    const std::string frameOnly =
        "xof 0302txt 0032\nFrame root {\nFrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n";
    struct Case {
        const char* what;
        const char* model;  // null: missing
        const char* image;  // null: missing
    };
    const Case cases[] = {
        {"no model", nullptr, nullptr},
        {"a model that does not parse", "not a model", "xa"},
        {"no animation image", frameOnly.c_str(), nullptr},
        {"an empty animation image", frameOnly.c_str(), ""},
        {"an animation image that does not parse", frameOnly.c_str(), "not an image"},
    };
    dxlib::CFigure parsed;
    ASSERT_EQ(0, parsed.CreateFromMemory(frameOnly.data(), frameOnly.size(), nullptr))
        << "the model the image needs";
    std::vector<std::pair<std::string, std::string>> boxes;
    dxlib::SetErrorBoxHook(
        [&boxes](const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); });
    for (const Case& c : cases) {
        files.files.clear();
        if (c.model != nullptr) files.Add(L"player/99/output.x", std::string(c.model));
        if (c.image != nullptr) files.Add(L"player/99/output.xa", std::string(c.image));
        boxes.clear();
        TestPlayer player(0);
        player.SetFileLoader(&loader);
        EXPECT_FALSE(player.LoadFigure(L"output.x")) << c.what;
        EXPECT_TRUE(player.figure.IsEmpty()) << c.what;
        EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"output.x", "error"}}), boxes) << c.what;
        EXPECT_FALSE(player.LoadResources(&loader)) << c.what;
        EXPECT_TRUE(player.motionRemap.empty()) << c.what << ": no script was read";
    }
    dxlib::SetErrorBoxHook(nullptr);
}

// A missing or damaged model is named for its author on standard error, by its path in the archives
// (and the line), without the damaged bytes themselves; the player still sees only the box with the
// file name.
TEST_F(PlayerResourcesTest, Figure_AMissingOrDamagedModelIsNamedOnStandardError) {
    const struct {
        const char* model;  // null: missing
        const char* line;
    } cases[] = {
        {nullptr, "player/99/output.x: cannot be read\n"},
        {"xof 0302\x1b[2J0032\nFrame root { }\n",
         "player/99/output.x(1): only text .x files are read (this one is \"\\x1b[2J\")\n"},
        {"xof 0302txt 0032\nFrame root {\n\n FrameTransformMatrix { 1,0,0; }\n}\n",
         "player/99/output.x(4): FrameTransformMatrix: data ends early\n"},
    };
    std::vector<std::pair<std::string, std::string>> boxes;
    dxlib::SetErrorBoxHook(
        [&boxes](const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); });
    for (const auto& c : cases) {
        files.files.clear();
        if (c.model != nullptr) files.Add(L"player/99/output.x", std::string(c.model));
        files.Add(L"player/99/output.xa", std::string("xa"));
        boxes.clear();
        TestPlayer player(0);
        player.SetFileLoader(&loader);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(player.LoadFigure(L"output.x"));
        EXPECT_EQ(c.line, ::testing::internal::GetCapturedStderr());
        EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"output.x", "error"}}), boxes);
    }
    dxlib::SetErrorBoxHook(nullptr);
}

// A picture or model the character needs that neither folder holds is named on standard error by
// its path in the archives; a damaged one is named once, where it is parsed; a model the character
// does without (a tail) is not named.
TEST_F(PlayerResourcesTest, AMissingPictureOrModelIsNamedOnStandardError) {
    files.Add(L"player/99/broken.x", std::string("xof 0302txt 0032\nFrame root {\n"));
    const struct {
        const char* what;
        void (*load)(TestPlayer&);
        const char* told;
    } cases[] = {
        {"a missing picture", [](TestPlayer& p) { p.LoadTexture(0, L"gone.png"); },
         "player/99/gone.png: cannot be read\n"},
        {"a missing model", [](TestPlayer& p) { p.LoadMesh(0, L"gone.x"); },
         "player/99/gone.x: cannot be read\n"},
        {"a model done without", [](TestPlayer& p) { p.LoadMesh(0, L"tail.x", false); }, ""},
        {"a damaged model", [](TestPlayer& p) { p.LoadMesh(0, L"broken.x"); },
         "player/99/broken.x(3): unterminated Frame\n"},
    };
    for (const auto& c : cases) {
        TestPlayer player(1);
        player.SetFileLoader(&loader);
        player.textures.resize(1);
        player.meshes.resize(1);
        ::testing::internal::CaptureStderr();
        c.load(player);
        EXPECT_EQ(c.told, ::testing::internal::GetCapturedStderr()) << c.what;
    }
    EXPECT_STREQ(L"player\\99\\", loader.GetCurrent());
}

}  // namespace
