// The resource helpers on the null device: each side's colour folder first, then the character's
// own folder.
#include <cstring>

#include "game/characters/tests/PlayerTestSupport.h"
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
        player.SetFileLoader(&loader, &loader);
        player.textures.resize(1);
        player.LoadTexture(0, name);
        return player.GetTexture(0).IsEmpty() ? 0 : player.GetTexture(0)->imageInfo.Width;
    }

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
    player.SetFileLoader(&loader, &loader);
    player.textures.resize(2);
    player.LoadTexture(1, L"mark.bmp");
    loader.asked.clear();
    player.LoadTexture(1, L"mark.bmp");
    EXPECT_TRUE(loader.asked.empty());
    EXPECT_TRUE(player.GetTexture(0).IsEmpty());
    EXPECT_EQ(1u, player.GetTexture(1)->imageInfo.Width);
    EXPECT_TRUE(player.GetSound(-1).IsEmpty());
}

}  // namespace
