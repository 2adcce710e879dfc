// Two test characters fight a fixed pad script for 1200 frames; a hash of both fighters' state after
// every frame must equal the list checked in beside the test. The Release and the sanitizer builds
// compare against the same list, so they must agree bit for bit. After a deliberate change of the
// simulation, TORNELIX_UPDATE_REFERENCES=1 rewrites the list (look at why it changed first).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/characters/tests/DuelTestSupport.h"

namespace {

using namespace duel;

constexpr int kFrames = 1200;
const char* const kHashFile = TEST_FIXTURES_DIR "/duel_state_hashes.txt";

// FNV-1a, 64 bits.
class StateHash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001B3ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const dxlib::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t value = 0xCBF29CE484222325ull;
};

void HashPlayer(StateHash& h, game::testing::TestPlayer& p) {
    h.Add(p.position);
    h.Add(p.drawnPosition);
    h.Add(p.aimPoint);
    h.Add(p.velocity);
    h.Add(p.facingAngles);
    h.Add(p.cameraAngles);
    h.Add(p.cameraLookAt);
    h.Add(p.cameraPosition);
    h.Add(p.cameraDistance[0]);
    h.Add(p.cameraDistance[1]);
    h.Add(p.sideAngle);
    h.Add(p.motion);
    h.Add(p.motionTime);
    h.Add(p.life);
    h.Add(p.hitAccumulation);
    h.Add(p.decayDelay);
    h.Add(p.getUpTimer);
    h.Add(p.lockOnFrames);
    h.Add(p.outOfViewFrames);
    h.Add(p.hitFlag);
    h.Add(p.jumpWeapon);
    h.Add(p.dashLatch);
    h.Add(p.aimFlag);
    for (int i = 0; i < 3; ++i) {
        h.Add(p.fireLatch[i]);
        h.Add(p.gaugeShortTimer[i]);
    }
    for (const game::ChainPhysics& chain : p.chains)
        for (const game::ChainNode& node : chain.nodes) h.Add(node.position);
}

// A pad script: each side holds a word for 1 to 16 frames, words drawn from a fixed generator.
class PadScript {
public:
    explicit PadScript(std::uint32_t seed) : state(seed) {}
    std::uint32_t Next() {
        if (left == 0) {
            const std::uint32_t r = Draw();
            left = 1 + (r & 15);
            word = Draw() & 0xFFF;
            // Mostly one direction, a weapon now and then, the rarer buttons seldom.
            if ((word & 0x3) == 0x3) word &= ~0x1u;
            if ((word & 0xC) == 0xC) word &= ~0x4u;
            if ((Draw() & 3) != 0) word &= ~0x700u;
            if ((Draw() & 1) != 0) word &= ~0x80u;
        }
        --left;
        return word;
    }

private:
    std::uint32_t Draw() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::uint32_t state;
    std::uint32_t left = 0;
    std::uint32_t word = 0;
};

class PlayerDeterminism : public DuelTest {
protected:
    // The fight: both scripts, hits of both lists now and then, lives refilled so nobody stays
    // down for good; `after` sees each frame's end.
    template <class After>
    void Fight(After after) {
        Place(0, {0.0f, 0.0f, -1.5f}, 0.0f);
        Place(1, {0.5f, 0.0f, 1.5f}, 3.1415927f);
        inputFlag[1] = true;
        for (int side = 0; side < 2; ++side) P(side).UpdateChains(0);
        PadScript script[2] = {PadScript(3), PadScript(4)};
        const dxlib::Vector3 push(1.0f, 0.0f, 0.5f);
        for (int frame = 0; frame < kFrames; ++frame) {
            Step(script[0].Next(), script[1].Next());
            if (frame % 45 == 20) {
                static const game::HitInfo kHits[] = {
                    {2.0f, 55.0f}, {5.0f, 20.0f}, {8.0f, 110.0f}, {3.0f, 60.0f}};
                const game::HitInfo& hit = kHits[(frame / 45) % 4];
                P(frame % 2).TakeHit(&hit, &push);
            }
            if (frame % 70 == 35) {
                const game::HitInfo hit{3.0f, 25.0f};
                P(1 - frame % 2).TakeHit2(&hit, &push);
            }
            for (int side = 0; side < 2; ++side)
                if (P(side).life == 0) P(side).life = P(side).maxLife;
            after();
        }
    }
};

TEST_F(PlayerDeterminism, StateHashesMatchTheCheckedInList) {
    std::vector<std::string> hashes;
    Fight([&] {
        StateHash h;
        HashPlayer(h, P(0));
        HashPlayer(h, P(1));
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.value));
        hashes.emplace_back(text);
    });

    if (const char* update = std::getenv("TORNELIX_UPDATE_REFERENCES"); update != nullptr && *update == '1') {
        std::ofstream out(kHashFile);
        for (const std::string& line : hashes) out << line << '\n';
        GTEST_SKIP() << "rewrote " << kHashFile;
    }
    std::ifstream in(kHashFile);
    ASSERT_TRUE(in) << kHashFile;
    std::string line;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(std::getline(in, line)) << "the list ends at frame " << frame;
        ASSERT_EQ(line, hashes[static_cast<std::size_t>(frame)]) << "first difference at frame " << frame;
    }
}

TEST_F(PlayerDeterminism, TheScriptCoversTheMotionFamilies) {
    // Guards the value of the hash list above: the same fight visits walking, dashing, jumping,
    // firing of each side, knock-downs and getting up.
    bool seen[110] = {};
    Fight([&] {
        for (int side = 0; side < 2; ++side) seen[P(side).motion] = true;
    });
    auto any = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t m = first; m <= last; ++m)
            if (seen[m]) return true;
        return false;
    };
    std::string visited;
    for (std::uint32_t m = 0; m < 110; ++m)
        if (seen[m]) visited += std::to_string(m) + " ";
    const std::pair<std::uint32_t, std::uint32_t> families[] = {
        {3, 10},  {11, 18}, {19, 26}, {27, 27}, {28, 28}, {109, 109}, {30, 30}, {31, 31},
        {32, 33}, {34, 34}, {35, 35}, {36, 37}, {39, 57}, {58, 76},   {77, 95}, {96, 104}};
    for (const auto& [first, last] : families)
        EXPECT_TRUE(any(first, last)) << first << ".." << last << ": " << visited;
}

}  // namespace
