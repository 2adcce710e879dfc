// Character 02's draw on the null device with parts that record their draws: which hands show in
// which motions, the hammer only while held (spinning in the hammer strike), the outline settings
// of every part, and the barrier's blend.
#include <cmath>
#include <cstring>

#include "game/characters/CharacterServices.h"
#include "game/characters/player02/tests/Player02TestSupport.h"
#include "graphics/Direct3D.h"

namespace {

using game::player02::CPlayer;
using player02test::Player02Test;

// One record per part draw: the part's name, the device world transform at that moment, and the
// outline thickness and far flag the part held when it was drawn.
struct PartDraw {
    std::string name;
    dxlib::Matrix world;
    float thickness;
    bool far;
};

// A mesh part that records its draw instead of rendering anything. The world matrix is read back
// from the device, because the player sets it before each part's Draw. The log is held by
// reference, so it must outlive the part; here it is the fixture's own log.
class RecordingPart final : public game::MeshPlayer {
public:
    RecordingPart(std::string name, std::vector<PartDraw>& log) : name(std::move(name)), log(log) {}
    void Draw() override {
        PartDraw draw{name, {}, outlineThickness, allOutlinesBehind};
        dxlib::Direct3D::GetInstance()->GetDevice()->GetTransform(D3DTS_WORLD, &draw.world);
        log.push_back(draw);
    }

private:
    std::string name;
    std::vector<PartDraw>& log;
};

class Player02DrawTest : public Player02Test {
protected:
    void SetUp() override {
        Player02Test::SetUp();
        // The only script addition is the walking left weapon's section with scale 2.0. The hammer
        // tests below show that the hammer's size comes from this section and that without it the
        // hammer is not drawn.
        SetScript("@walk_lw\n\tscale 2.0\n");
        // All five parts share one log, so the order of the entries is the order in which
        // BindFrames draws the parts.
        player.leftHandClosed = Part("left closed");
        player.rightHandClosed = Part("right closed");
        player.leftHandOpen = Part("left open");
        player.rightHandOpen = Part("right open");
        player.hammerMesh = Part("hammer");
    }
    gmlib::smart_ptr<game::MeshPlayer> Part(const char* name) {
        return gmlib::smart_ptr<game::MeshPlayer>(new RecordingPart(name, log));
    }
    // Sets only the motion and time before drawing. hammerInHand, the settings and the battle
    // state stay as the test left them, so each test sets those first.
    std::vector<std::string> Drawn(int motion, int time = 0) {
        log.clear();
        player.motion = static_cast<std::uint32_t>(motion);
        player.motionTime = static_cast<std::uint32_t>(time);
        player.BindFrames();
        std::vector<std::string> names;
        for (const PartDraw& draw : log) names.push_back(draw.name);
        return names;
    }

    std::vector<PartDraw> log;
};

using Names = std::vector<std::string>;

// A fresh player holds the hammer, so the hammer comes last in both lists. Motions 77 to 93, 95
// and 102 to 104 open the hands, and every other motion below 110 closes them.
TEST_F(Player02DrawTest, HandsOpenOnlyInTheOpenHandedMotions) {
    const Names open{"left open", "right open", "hammer"};
    const Names closed{"left closed", "right closed", "hammer"};
    for (int motion = 0; motion < 110; ++motion) {
        const bool isOpen =
            (motion >= 77 && motion <= 93) || motion == 95 || (motion >= 102 && motion <= 104);
        EXPECT_EQ(isOpen ? open : closed, Drawn(motion)) << motion;
    }
    // Checks once more the closed motions that lie between the open ranges, so the boundaries at
    // 93, 95 and 102 are pinned from both sides.
    for (int motion : {94, 96, 97, 98, 99, 100, 101}) EXPECT_EQ(closed, Drawn(motion)) << motion;
}

TEST_F(Player02DrawTest, TheHammerShowsOnlyWhileHeldAndSpinsInTheHammerStrike) {
    player.hammerInHand = false;
    EXPECT_EQ((Names{"left closed", "right closed"}), Drawn(0));
    player.hammerInHand = true;
    // The hammer is drawn last, so log.back() is its record; the matrix at time 0 is the reference
    // for the spin.
    Drawn(75, 0);
    const dxlib::Matrix still = log.back().world;
    // Motion 74 at time 3 gives a matrix identical to time 0, bit for bit. The time alone does not
    // turn the hammer; the spin happens only in motion 75.
    Drawn(74, 3);
    EXPECT_EQ(0, std::memcmp(&still, &log.back().world, sizeof still)) << "no spin outside 75";
    Drawn(75, 3);
    // The spin about the hammer's own z: 216 degrees after three frames, on top of the scale 2.
    const dxlib::Matrix& spun = log.back().world;
    // At time 0 the only effect is the scale 2. At time 3 the angle is 216 degrees (72 per frame),
    // so _11 = 2 * cos 216 ≈ -1.618. _12 is compared by magnitude only, which leaves the direction
    // of the turn open.
    EXPECT_NEAR(2.0f, still._11, 1e-4f);
    EXPECT_NEAR(2.0f * std::cos(216.0f * 0.017453292f), spun._11, 1e-4f);
    EXPECT_NEAR(2.0f * std::abs(std::sin(216.0f * 0.017453292f)), std::abs(spun._12), 1e-4f);

    // Without the walking left weapon's section the hammer has no size and is not drawn.
    SetScript("");
    EXPECT_EQ((Names{"left closed", "right closed"}), Drawn(0));
}

TEST_F(Player02DrawTest, PartsBlinkAndTakeTheOutlineOfTheirDistance) {
    // With the camera 20 units away and the setting on, every part gets thickness 20 * 0.0008 =
    // 0.016 and the far flag. With the setting off and the camera at 5, both are cleared. Distance
    // and setting change together here, so this test does not separate their effects.
    battle.cameraPos = dxlib::Vector3(0.0f, 0.0f, -20.0f);
    game::SetCharacterSettings({true});
    Drawn(0);
    ASSERT_EQ(3u, log.size());
    for (const PartDraw& draw : log) {
        EXPECT_FLOAT_EQ(20.0f * 0.0008f, draw.thickness) << draw.name;
        EXPECT_TRUE(draw.far) << draw.name;
    }
    game::SetCharacterSettings({false});
    battle.cameraPos = dxlib::Vector3(0.0f, 0.0f, -5.0f);
    Drawn(0);
    for (const PartDraw& draw : log) {
        EXPECT_EQ(0.0f, draw.thickness) << draw.name;
        EXPECT_FALSE(draw.far) << draw.name;
    }
    // Restores the default settings, because they are global and would otherwise carry over into
    // later tests.
    game::SetCharacterSettings({});

    player.getUpTimer = 3;  // invulnerable
    battle.frame = 1;       // bit 1 clear: the blink leaves the character out
    // The queue is emptied first, so the count below comes only from this draw.
    battle.alphaDrawables.clear();
    EXPECT_TRUE(Drawn(0).empty());
    EXPECT_EQ(1u, battle.alphaDrawables.size()) << "the translucent part is queued all the same";
    battle.frame = 2;
    // On frame 2 the blink shows the character again, and all three parts are drawn.
    EXPECT_EQ(3u, Drawn(0).size());
}

TEST_F(Player02DrawTest, TheBarrierPassLeavesInverseSourceAlpha) {
    // DESTBLEND is set to ONE first, so the check proves that DrawAlpha itself wrote INVSRCALPHA
    // rather than finding it already there.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    player.DrawAlpha();
    DWORD blend = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &blend);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), blend);
}

}  // namespace
