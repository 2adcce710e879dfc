/*
 * Tests the player character's loading and round logic on in-memory content through the PlayerTest
 * fixture, which installs three script files, a test figure and an error-box hook, alongside plain
 * tests of gauges, pad history and turning. Scripts are loaded in one of two ways. MakePlayer runs
 * LoadResources on the fixture's figure. Otherwise a TestPlayer is given a clone of that figure
 * and LoadScripts is called directly. Failures are checked by the one box they raise, its caption
 * and text, by standard error, and by an empty motion remap showing that the load stopped.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/Crc32.h"
#include "game/characters/MotionKeys.h"
#include "game/characters/tests/PlayerTestSupport.h"

namespace {

using game::IPlayer;
using game::testing::TestPlayer;
using playertest::Box;
using playertest::PlayerTest;

// Each non-comment line of the content list gives a key, a motion name and a table index. The
// table entry at that index must be the CRC-32 of the name, and the number of such lines must
// equal kMotionKeyCount.
TEST(MotionKeys, AreTheCrcsOfTheContentsNames) {
    std::ifstream in(std::filesystem::path(CONTENT_DIR) / "keys" / "motions.txt");
    ASSERT_TRUE(in);
    std::string line;
    std::size_t count = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::size_t index;
        std::string key, name;
        fields >> key >> name >> index;
        // Asserted before indexing, so a bad index in the file stops the test instead of reading
        // past the table.
        ASSERT_LT(index, game::kMotionKeyCount);
        EXPECT_EQ(gmlib::Crc32(name), game::kMotionKeys[index]) << name;
        ++count;
    }
    EXPECT_EQ(game::kMotionKeyCount, count);
    // The keys fixed for the first and last motions.
    EXPECT_EQ(0x01611C7Fu, game::kMotionKeys[0]);
    EXPECT_EQ(0x23BAE17Cu, game::kMotionKeys[4]);
    EXPECT_EQ(0x7A08C13Eu, game::kMotionKeys[103]);
    EXPECT_EQ(0xD00109B5u, game::kMotionKeys[104]);
}

TEST_F(PlayerTest, LoadScripts_ReadsScriptsClipLengthsAndRemap) {
    auto player = MakePlayer();
    // Any error box raised while loading is turned into a failure with its text, so a broken
    // fixture file shows why MakePlayer returned null.
    for (const auto& [text, caption] : boxes) ADD_FAILURE() << caption << ": " << text;
    ASSERT_TRUE(player);
    // Comes from the "scale 1.5" line of kParam.
    EXPECT_EQ(1.5f, player->modelScale);
    EXPECT_FALSE(player->cameraScript.IsEmpty());
    // The remap has 110 entries: the first 105 map to themselves and the last five map back onto
    // earlier motions.
    ASSERT_EQ(110u, player->motionRemap.size());
    for (int i = 0; i < 105; ++i) ASSERT_EQ(i, player->motionRemap[i]);
    EXPECT_EQ(56, player->motionRemap[105]);
    EXPECT_EQ(75, player->motionRemap[106]);
    EXPECT_EQ(94, player->motionRemap[107]);
    EXPECT_EQ(29, player->motionRemap[108]);
    EXPECT_EQ(29, player->motionRemap[109]);
    // Clip lengths: from "animation.txt", 0 for the set's own length (set i lasts i + 10 frames).
    const auto& clips = player->GetFigure()->GetAnimation().GetClips();
    ASSERT_EQ(40u, clips.size());
    // Clip 0 is stand, with its 30 frames from the file. Clip 1 is turn_right, given 0, so it
    // keeps its set's own length 1 + 10 = 11. Clip 2 is not named and keeps 2 + 10 = 12. Jump
    // lands on clip 28 with 24, not 28 + 10.
    EXPECT_EQ(30u, clips[0].length);
    EXPECT_EQ(11u, clips[1].length);
    EXPECT_EQ(12u, clips[2].length);  // not named in the file: 0
    EXPECT_EQ(24u, clips[28].length);
}

// A content author learns which script is missing, or wrong and where, on standard error; the box of
// a script that does not parse names the file and the line the same way, and no byte of the damaged
// line reaches the terminal as it is.
TEST_F(PlayerTest, LoadScripts_AMissingOrBrokenScriptIsNamedOnStandardError) {
    // Each case replaces or removes one script. `line` is the exact text expected on standard
    // error, and `box` is the exact box text, or null when only the box's presence and its lack of
    // control bytes are checked. The first two contents carry an escape and a bell byte on their
    // third line.
    const struct {
        const wchar_t* file;
        const char* content;  // null: the file is missing
        const char* line;     // UTF-8
        const char* box;      // Shift-JIS
    } cases[] = {
        {L"player/99/param.txt", "scale 1.5\n\nlife \x1b[2J\n",
         "player/99/param.txt(3): 不明なシンボルです\n",
         "player/99/param.txt(3) : \x95s\x96\xBE\x82\xC8\x83V\x83\x93\x83{\x83\x8B\x82\xC5\x82\xB7"},
        {L"player/99/animation.txt", "jump 1\n\n@ 5\x07\n",
         "player/99/animation.txt(3): '@' の後にシンボル名が定義されていません\n", nullptr},
        {L"player/99/param.txt", nullptr, "player/99/param.txt: cannot be read\n", "param.txt"},
        {L"player/99/script.txt", nullptr, "player/99/script.txt: cannot be read\n", nullptr},
        {L"player/99/animation.txt", nullptr, "player/99/animation.txt: cannot be read\n", "animation.txt"},
    };
    for (const auto& c : cases) {
        // All three good files are put back before each case, since the previous case removed or
        // replaced one of them.
        files.Add(L"player/99/param.txt", playertest::kParam);
        files.Add(L"player/99/script.txt", playertest::kScript);
        files.Add(L"player/99/animation.txt", playertest::kAnimation);
        if (c.content == nullptr)
            files.files.erase(c.file);
        else
            files.Add(c.file, c.content);
        // Cleared per case, so the single-box check counts only this load.
        boxes.clear();
        TestPlayer player(0);
        // The figure is set by hand from a clone of the fixture model, since LoadScripts is called
        // here without LoadResources.
        player.figure = gmlib::smart_ptr<game::PlayerFigure>(model->Clone());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(player.LoadScripts(&loader));
        // GetCapturedStderr returns the text and ends the capture started above, so each case sees
        // only its own load's output.
        EXPECT_EQ(c.line, ::testing::internal::GetCapturedStderr());
        ASSERT_EQ(1u, boxes.size());
        if (c.box != nullptr) {
            EXPECT_EQ(c.box, boxes[0].first);
        }
        // Neither the bell (0x07) nor the escape (0x1b) byte from the damaged lines may appear in
        // the box text.
        EXPECT_EQ(std::string::npos, boxes[0].first.find_first_of("\x07\x1b")) << boxes[0].first;
    }
}

// An empty expected text stands for the parser's own message, of which only non-emptiness is
// checked; every case expects the caption "error".
TEST_F(PlayerTest, LoadScripts_FailuresStopTheLoadWithABox) {
    struct Case {
        const char* what;
        const wchar_t* file;
        const char* content;  // null: the file is missing
        Box box;
    };
    const Case cases[] = {
        {"no param.txt", L"player/99/param.txt", nullptr, {"param.txt", "error"}},
        {"param.txt does not parse", L"player/99/param.txt", "life ,\n", {"", "error"}},
        {"no script.txt",
         L"player/99/script.txt",
         nullptr,
         {"\x83X\x83N\x83\x8A\x83v\x83g\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s", "error"}},
        {"no animation.txt", L"player/99/animation.txt", nullptr, {"animation.txt", "error"}},
        {"animation.txt does not parse", L"player/99/animation.txt", "jump (\n", {"", "error"}},
    };
    for (const Case& c : cases) {
        files.Add(L"player/99/param.txt", playertest::kParam);
        files.Add(L"player/99/script.txt", playertest::kScript);
        files.Add(L"player/99/animation.txt", playertest::kAnimation);
        boxes.clear();
        if (c.content == nullptr)
            files.files.erase(c.file);
        else
            files.Add(c.file, c.content);
        TestPlayer player(0);
        player.figure = gmlib::smart_ptr<game::PlayerFigure>(model->Clone());
        EXPECT_FALSE(player.LoadScripts(&loader)) << c.what;
        ASSERT_EQ(1u, boxes.size()) << c.what;
        EXPECT_EQ(c.box.second, boxes[0].second) << c.what;
        if (!c.box.first.empty())
            EXPECT_EQ(c.box.first, boxes[0].first) << c.what;
        else
            EXPECT_FALSE(boxes[0].first.empty()) << c.what << ": the parser's message";
        // A successful load fills 110 remap entries, so an empty remap shows that the load stopped
        // before the remap was read.
        EXPECT_TRUE(player.motionRemap.empty()) << c.what;
    }
}

TEST_F(PlayerTest, Load_StopsWithoutAModel) {
    TestPlayer player(0);
    // No model was set, so LoadResources fails before any script is read.
    EXPECT_FALSE(player.LoadResources(&loader));
    EXPECT_TRUE(player.motionRemap.empty()) << "no script was read";
}

// color.txt gives 11 numbers per material: diffuse r, g, b, a, then power, specular r, g, b and
// emissive r, g, b. The first case gives diffuse (0.1, 0.2, 0.3, 0.4), power 5, specular (0.6,
// 0.7, 0.8) and emissive (0.9, 1, 0), plus a second material with power 2 and emissive 0.25 each.
// A material with fewer than 11 numbers left is not written at all, so 14 numbers fill only the
// first. Spaces and line breaks between numbers are accepted.
TEST_F(PlayerTest, ColorTable_OverwritesWholeMaterialsOnly) {
    struct Case {
        const char* what;
        const char* file;  // null: missing
        bool first, second;
    };
    const Case cases[] = {
        {"two materials", "0.1,0.2,0.3,0.4, 5, 0.6,0.7,0.8, 0.9,1,0,\n 0.5,0.5,0.5,1,2,0,0,0,0.25,0.25,0.25",
         true, true},
        {"a short second material", "0.1,0.2,0.3,0.4,5,0.6,0.7,0.8,0.9,1,0, 1,1,1", true, false},
        {"too short for any", "1,2,3", false, false},
        {"no file", nullptr, false, false},
    };
    for (const Case& c : cases) {
        // The file is set or removed in every case, so no case depends on the one before.
        if (c.file == nullptr)
            files.files.erase(L"player/99/00/color.txt");
        else
            files.Add(L"player/99/00/color.txt", c.file);
        auto player = MakePlayer();
        ASSERT_TRUE(player) << c.what;
        const D3DMATERIAL9& a = player->GetFigure()->GetMaterial(0);
        const D3DMATERIAL9& b = player->GetFigure()->GetMaterial(1);
        if (c.first) {
            EXPECT_EQ(0.1f, a.Diffuse.r) << c.what;
            EXPECT_EQ(0.4f, a.Diffuse.a) << c.what;
            // Ambient takes the diffuse colour: its blue is the file's third number.
            EXPECT_EQ(0.3f, a.Ambient.b) << c.what;
            EXPECT_EQ(5.0f, a.Power) << c.what;
            EXPECT_EQ(0.8f, a.Specular.b) << c.what;
            // Specular and emissive alpha are 1, though the file gives no value for them.
            EXPECT_EQ(1.0f, a.Specular.a) << c.what;
            EXPECT_EQ(0.9f, a.Emissive.r) << c.what;
            EXPECT_EQ(1.0f, a.Emissive.a) << c.what;
        } else {
            // Materials that are not overwritten keep the test figure's zeros.
            EXPECT_EQ(0.0f, a.Diffuse.r) << c.what;
            EXPECT_EQ(0.0f, a.Power) << c.what;
        }
        EXPECT_EQ(c.second ? 0.25f : 0.0f, b.Emissive.g) << c.what;
        EXPECT_EQ(c.second ? 2.0f : 0.0f, b.Power) << c.what;
    }
}

// ResetRound(150, 80) scales life by 150 percent, 1000 * 150 / 100 = 1500, and keeps 80 as the
// second percentage.
TEST_F(PlayerTest, ResetRound_StartsTheRound) {
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    // The stage height callback answers 0.75 for any point and records each query with its radius.
    battle.SetStageHeight([](const dxlib::Vector3&, float) { return 0.75f; });
    // Round state is set away from its defaults first, so the reset of each field is visible.
    player->gauge[1] = 5;
    player->gaugeShortTimer[2] = 30;
    player->hitAccumulation = 700;
    player->padHistory = {1, 2, 3};
    player->position = dxlib::Vector3(3, 4, 5);
    player->motion = 31;
    player->jumpWeapon = 2;
    player->fireLatch[0] = 1;
    player->ResetRound(150, 80);
    EXPECT_EQ(1500u, player->maxLife);
    EXPECT_EQ(1500u, player->life);
    EXPECT_EQ(80, player->GetSecondPercent());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(10000u, player->gauge[i]);
        EXPECT_EQ(0, player->gaugeShortTimer[i]);
        EXPECT_EQ(0, player->fireLatch[i]);
    }
    EXPECT_EQ(0u, player->hitAccumulation);
    EXPECT_TRUE(player->padHistory.empty());
    EXPECT_EQ(-1, player->jumpWeapon);
    EXPECT_EQ(0, player->GetMotion());
    EXPECT_EQ(0.0f, player->position.x);
    EXPECT_EQ(0.75f, player->position.y) << "placed on the stage";
    ASSERT_FALSE(battle.heightQueries.empty());
    // The last height query passes body_r 0.4 from kParam as the radius.
    EXPECT_EQ(0.4f, battle.heightQueries.back().second) << "with the body radius";
    std::uint32_t bits;
    // The angle is compared bit for bit through memcpy, so any change in how it is computed shows.
    std::memcpy(&bits, &player->facingAngles.x, 4);
    EXPECT_EQ(0x3E823C89u, bits);
    EXPECT_EQ(player->facingAngles.x, player->cameraAngles.x);
    EXPECT_EQ(6.5f, player->cameraDistance[0]);
    EXPECT_EQ(6.5f, player->cameraDistance[1]);
    // The figure's matrices under the model scale: head two units above the root, scaled by 1.5.
    const dxlib::Matrix* head = player->GetFrameMatrix("head");
    EXPECT_EQ(1.5f, head->_11);
    EXPECT_EQ(3.0f, head->_42);
    // An unknown frame name still gives a matrix, with unit scale and no offset, rather than null.
    EXPECT_EQ(1.0f, player->GetFrameMatrix("no such frame")->_11);
    EXPECT_EQ(0.0f, player->GetFrameMatrix("no such frame")->_42);
}

TEST_F(PlayerTest, ResetRound_LifeIsAnUnsignedProduct) {
    files.Add(L"player/99/param.txt", "life 50000000\n");
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    player->ResetRound(100, 100);
    // Life is multiplied by the percentage in 32 unsigned bits before dividing by 100: 50000000 *
    // 100 wraps to 705032704, giving 7050327 rather than 50000000.
    EXPECT_EQ(static_cast<std::uint32_t>(50000000u * 100u) / 100u, player->life);
}

// CheckGauge and ConsumeGauge compare a float cost with one side's integer gauge, and on failure
// that side's short timer becomes 30. A successful check clears all three timers, while a consume
// leaves them. CheckGauge sets that side's fire latch and ConsumeGauge does not.
TEST(PlayerGauges, CheckAndConsume) {
    struct Case {
        const char* what;
        bool consume;
        int side;
        float cost;
        std::uint32_t gaugeBefore;
        bool result;
        std::uint32_t gaugeAfter;
        std::int32_t timers[3];  // before: all 7
    };
    // The comparison uses the unrounded cost: 500.5 fails against 500, though rounding to even
    // would give 500. A consumed cost is rounded half to even before it is subtracted: 2.5 takes
    // 2, 3.5 takes 4, 2.4 takes 2 and 2.6 takes 3.
    const Case cases[] = {
        {"check: cost equal to the gauge", false, 1, 500.0f, 500, true, 500, {0, 0, 0}},
        {"check: 0.5 above the gauge", false, 1, 500.5f, 500, false, 500, {7, 30, 7}},
        {"consume 2.5: ties to even", true, 0, 2.5f, 10000, true, 9998, {7, 7, 7}},
        {"consume 3.5: ties to even", true, 0, 3.5f, 10000, true, 9996, {7, 7, 7}},
        {"consume 2.4", true, 2, 2.4f, 10000, true, 9998, {7, 7, 7}},
        {"consume 2.6", true, 2, 2.6f, 10000, true, 9997, {7, 7, 7}},
        {"consume all", true, 2, 10000.0f, 10000, true, 0, {7, 7, 7}},
        {"consume too much", true, 2, 10000.5f, 10000, false, 10000, {7, 7, 30}},
    };
    for (const Case& c : cases) {
        TestPlayer player(0);
        for (int i = 0; i < 3; ++i) {
            player.gauge[i] = c.gaugeBefore;
            // Timers start at 7, so a cleared timer, a timer set to 30 and a kept timer can be
            // told apart.
            player.gaugeShortTimer[i] = 7;
        }
        const bool result =
            c.consume ? player.ConsumeGauge(c.side, c.cost) : player.CheckGauge(c.side, c.cost);
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(c.gaugeAfter, player.gauge[c.side]) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.timers[i], player.gaugeShortTimer[i]) << c.what << " timer " << i;
        EXPECT_EQ(c.consume ? 0 : 1, player.fireLatch[c.side]) << c.what;
    }
}

// A failed check sets the timer to 30 and each UpdateAction takes one off: after 29 frames 1 is
// left, and it stops at 0 rather than going below.
TEST(PlayerGauges, ShortTimersRunDownInTheCharactersAction) {
    game::testing::FakeBattle battle;
    battle.state = 0;  // the intro: no view-window counting
    TestPlayer player(0);
    player.gauge[0] = 0;
    EXPECT_FALSE(player.CheckGauge(0, 1.0f));
    for (int frame = 0; frame < 29; ++frame) player.UpdateAction(&battle);
    EXPECT_EQ(1, player.gaugeShortTimer[0]);
    player.UpdateAction(&battle);
    player.UpdateAction(&battle);
    EXPECT_EQ(0, player.gaugeShortTimer[0]);
}

// The history is newest first. A press is fresh when the newest entry holds the mask and it was
// not already held beyond nine entries back: nine held entries pass, a tenth held one fails.
TEST(Player, IsFreshPress) {
    struct Case {
        const char* what;
        std::deque<std::uint32_t> history;  // newest first
        std::uint32_t mask;
        bool result;
        std::uint32_t word;
    };
    const std::deque<std::uint32_t> nine(9, 0x3);
    std::deque<std::uint32_t> ten = nine;
    ten.push_back(0x3);
    // For a true result the word is the entry where the press began, without the bits of the entry
    // before it: {0x3, 0x2} gives 0x3 without 0x2, that is 0x1. With no older entry it is the
    // whole oldest entry, 0x9. It is written in the false cases too.
    const Case cases[] = {
        {"empty history", {}, 0x1, false, 0},
        {"not held now", {0x2, 0x1}, 0x1, false, 0},
        {"pressed this frame", {0x3, 0x2}, 0x1, true, 0x1},
        {"pressed a frame ago", {0x5, 0x3, 0x0}, 0x1, true, 0x3},
        {"held for the whole short history", {0x1, 0x1, 0x9}, 0x1, true, 0x9},
        {"a single entry", {0x1}, 0x1, true, 0x1},
        {"held 9 frames with exactly 9 entries", nine, 0x3, true, 0x3},
        {"held 9 frames of a longer history", ten, 0x3, false, 0x3},
    };
    for (const Case& c : cases) {
        TestPlayer player(0);
        player.padHistory = c.history;
        // The sentinel shows that the word is overwritten in every case.
        std::uint32_t word = 0xDEAD;
        EXPECT_EQ(c.result, player.IsFreshPress(c.mask, &word)) << c.what;
        EXPECT_EQ(c.word, word) << c.what;
        // A null word pointer must give the same result.
        EXPECT_EQ(c.result, player.IsFreshPress(c.mask, nullptr)) << c.what;
    }
}

// CalcTurnAngle gives the yaw from the facing direction to the target on the x-z plane, clamped to
// ±0.5. A target at (1, 0, 10) is atan(1 / 10) ≈ 0.0996687 to the right. Height is ignored,
// anything behind turns the full limit, and straight behind turns left.
TEST(Player, CalcTurnAngle) {
    struct Case {
        const char* what;
        dxlib::Vector3 target;
        float yaw, expected;
    };
    const Case cases[] = {
        {"ahead", {0, 3, 10}, 0.0f, 0.0f},
        {"slightly right", {1, 0, 10}, 0.0f, 0.09966865f},
        {"far right is clamped", {10, 0, 1}, 0.0f, 0.5f},
        {"behind right", {1, 0, -10}, 0.0f, 0.5f},
        {"behind left", {-1, 0, -10}, 0.0f, -0.5f},
        {"straight behind counts as left", {0, 0, -10}, 0.0f, -0.5f},
        {"ahead when facing +x", {10, 0, 0}, 1.5707964f, 0.0f},
    };
    // Every case turns from the origin with a limit of 0.5.
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, game::CalcTurnAngle(c.target, {0, 0, 0}, c.yaw, 0.5f), 1e-6) << c.what;
}

}  // namespace
