// The two-chain script load of two-tailed characters and the test character: the base's scripts,
// then two chains tuned alike.
#include "game/characters/tests/PlayerTestSupport.h"
#include "game/characters/weapons/TwoChainScripts.h"

namespace {

using playertest::PlayerTest;

// These chain lines are appended to the base parameters. They hold six scalars, four comma lists
// of differing lengths, and a fractional node count.
const char kChains[] =
    "node_mass_kcypogu 1.5\n"
    "spring_kcldirc 400.0\n"
    "damping_powyopa 4.0\n"
    "chain_gravity_flvysvc 9.8\n"
    "time_step_gnmhleh 0.25\n"
    "frame_time_ssziiwy 0.5\n"
    "rest_length_kolvmaq 0.15, 0.15, 0.2\n"
    "max_angle_kxkaxtb 30, 40\n"
    "bend_vwjumji 1.0, 0.5\n"
    "follow_swujmena 1.0, 0.8, 0.6\n"
    "node_count_lmawgfi 3.9\n";

class TwoChainScriptsTest : public PlayerTest {
protected:
    void LoadWith(const std::string& chainLines) {
        // The parameter file is the base text plus the chain lines, so the base scripts load as
        // they do for any character before the chains are read.
        files.Add(L"player/99/param.txt", std::string(playertest::kParam) + chainLines);
        // Each player gets its own clone of the fixture's model as its figure.
        player.figure = gmlib::smart_ptr<game::PlayerFigure>(model->Clone());
    }
    game::testing::TestPlayer player{0};
};

TEST_F(TwoChainScriptsTest, TwoChainsOfTheSameSixFloatsFourArraysAndTruncatedNodeCount) {
    LoadWith(kChains);
    // Pre-sizing to 5 lets the size check show that the loader sets the count rather than adding
    // to it.
    player.chains.resize(5);
    ASSERT_TRUE(game::weapons::LoadTwoChainScripts(player, &loader));
    ASSERT_EQ(2u, player.chains.size()) << "exactly two, whatever was there";
    for (const game::ChainPhysics& chain : player.chains) {
        EXPECT_EQ(3, chain.nodeCount) << "3.9 truncated";
        // The node array is sized from the truncated count, giving 3 entries.
        EXPECT_EQ(3u, chain.nodes.size());
        EXPECT_EQ(1.5f, chain.nodeMass);
        EXPECT_EQ(400.0f, chain.springConstant);
        EXPECT_EQ(4.0f, chain.damping);
        EXPECT_EQ(9.8f, chain.gravity);
        EXPECT_EQ(0.25f, chain.timeStep);
        EXPECT_EQ(0.5f, chain.frameTime);
        EXPECT_EQ((std::vector<float>{0.15f, 0.15f, 0.2f}), chain.restLengths);
        EXPECT_EQ((std::vector<float>{30.0f, 40.0f}), chain.maxAngles);
        EXPECT_EQ((std::vector<float>{1.0f, 0.5f}), chain.bendStiffness);
        EXPECT_EQ((std::vector<float>{1.0f, 0.8f, 0.6f}), chain.followWeights);
        EXPECT_TRUE(chain.IsUsable());
    }
    // The test character's own load takes the same two chains.
    game::testing::TestPlayer tested(1);
    tested.figure = gmlib::smart_ptr<game::PlayerFigure>(model->Clone());
    ASSERT_TRUE(tested.LoadScripts(&loader));
    ASSERT_EQ(2u, tested.chains.size());
    // The second chain's rest lengths serve as a sample showing that both loads agree.
    EXPECT_EQ(player.chains[1].restLengths, tested.chains[1].restLengths);
}

TEST_F(TwoChainScriptsTest, AScriptThatDoesNotLoadStopsBeforeTheChains) {
    LoadWith(kChains);
    // Removing one base script makes the base load fail before any chain line is read.
    files.files.erase(L"player/99/animation.txt");
    EXPECT_FALSE(game::weapons::LoadTwoChainScripts(player, &loader));
    EXPECT_TRUE(player.chains.empty());
    // The failure leaves exactly one entry in the fixture's boxes, and the chains stay empty.
    EXPECT_EQ(1u, boxes.size());
}

}  // namespace
