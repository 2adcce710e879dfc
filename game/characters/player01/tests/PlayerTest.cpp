// Character 01 without its model: the loading reports the file once and the character is not used.
#include <string>
#include <vector>

#include "game/characters/player01/tests/Player01TestSupport.h"
#include "game/characters/testing/PathStackLoader.h"
#include "graphics/ErrorBox.h"

namespace player01test {
namespace {

class Player01LoadTest : public Player01Test {};

TEST_F(Player01LoadTest, AMissingModelIsReportedOnceAndTheLoadFails) {
    std::vector<std::string> boxes;
    dxlib::SetErrorBoxHook(
        [&](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
    MapFileLoader empty;
    game::testing::PathStackLoader loader(&empty);
    game::player01::CPlayer fresh(0);
    EXPECT_FALSE(fresh.LoadResources(&loader));
    dxlib::SetErrorBoxHook(nullptr);
    EXPECT_EQ(std::vector<std::string>{"error: output.x"}, boxes);
    EXPECT_EQ(nullptr, fresh.fileLoader) << "the loader is let go of";
    EXPECT_TRUE(fresh.sounds.empty()) << "nothing loaded after the model";
}

}  // namespace
}  // namespace player01test
