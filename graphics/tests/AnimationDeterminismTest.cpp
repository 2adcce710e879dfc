// A fixed play script (motion starts with fades, time curves, forward and backward steps) on a
// twelve-bone figure must pose the frames bit for bit the same in every build: the hashes of the
// frame transforms are compared with a checked-in table. Run the test with --update-expected to
// rewrite the table after an intended change, and look at the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Crc32.h"
#include "graphics/AnimationManager.h"
#include "graphics/tests/AnimationTestSupport.h"

namespace {

using namespace animation_test;

constexpr int kBones = 12;
constexpr int kSets = 4;
const char* const kExpectedFile = TEST_FIXTURES_DIR "/animation_hashes.txt";

// Key values from a small integer generator: exact in float, the same everywhere.
struct Lcg {
    std::uint32_t state;
    float Next(int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int>((state >> 8) % (2 * range + 1)) - range) / 16.0f;
    }
};

std::string BoneName(int b) {
    return "bone" + std::to_string(b);
}

std::shared_ptr<d3dx::AnimationController> MakeController() {
    std::shared_ptr<d3dx::AnimationController> controller;
    d3dx::AnimationController::Create(3, &controller);
    Lcg lcg{12345};
    for (int s = 0; s < kSets; ++s) {
        std::shared_ptr<d3dx::KeyframedAnimationSet> set;
        d3dx::KeyframedAnimationSet::Create("motion" + std::to_string(s), 4800.0, 0, &set);
        for (int b = 0; b < kBones; ++b) {
            Channels c;
            const int keys = 2 + (b + s) % 5;
            for (int k = 0; k < keys; ++k) {
                const float time = static_cast<float>(k * (160 + 80 * s) + (k == keys - 1 ? 40 : 0));
                c.scale.push_back(V(time, 1.0f + lcg.Next(2) / 4, 1.0f, 1.0f + lcg.Next(2) / 4));
                D3DXQUATERNION q(lcg.Next(8), lcg.Next(8), lcg.Next(8), 1.0f + lcg.Next(8));
                c.rotation.push_back({time, q});
                c.translation.push_back(V(time, lcg.Next(64), lcg.Next(64), lcg.Next(64)));
            }
            if (b % 4 == 3) c.scale.resize(1);  // a constant channel
            AddTrack(*set, BoneName(b), c);
        }
        controller->AddAnimationSet(set);
    }
    return controller;
}

// One hash of every frame transform after each step of the script.
std::vector<std::uint32_t> Play() {
    std::vector<d3dx::FRAME> frames(kBones);
    for (int b = 0; b < kBones; ++b) frames[b].name = BoneName(b);
    const auto controller = MakeController();
    for (auto& frame : frames) controller->RegisterOutput(frame.name, &frame.transform);
    dxlib::AnimationManager manager;
    manager.Bind(controller);
    const dxlib::Vector2 curve[] = {{0.2f, 0.1f}, {0.5f, 0.6f}, {0.8f, 0.7f}};
    manager.SetTimeCurve(2, 3, curve);
    manager.SetTrackLength(3, 45);

    std::vector<std::uint32_t> hashes;
    auto record = [&] {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const auto& frame : frames)
            crc = gmlib::Crc32Mpeg2(&frame.transform, sizeof(frame.transform), crc);
        hashes.push_back(crc);
    };
    const struct {
        std::uint32_t set, start, fade;
        int steps;
        std::int32_t step;
    } script[] = {
        {1, 0, 0, 10, 1},   {2, 5, 6, 12, 1},  {3, 0, 3, 2, 1},   {0, 7, 9, 20, 1},
        {2, 30, 4, 15, -1}, {1, 100, 0, 6, 3}, {3, 2, 12, 30, 1}, {0, 0, 2, 5, 0},
    };
    for (const auto& line : script) {
        manager.SetAnimation(line.set, line.start, line.fade);
        record();
        for (int i = 0; i < line.steps; ++i) {
            manager.Update(line.step);
            record();
        }
    }
    return hashes;
}

bool UpdateRequested() {
    for (const std::string& arg : testing::internal::GetArgvs())
        if (arg == "--update-expected") return true;
    return false;
}

TEST(AnimationDeterminism, PlayScriptPosesTheCheckedInMatrices) {
    const std::vector<std::uint32_t> hashes = Play();
    EXPECT_EQ(hashes, Play());
    if (UpdateRequested()) {
        std::ofstream out(kExpectedFile);
        out << "# CRC-32/MPEG-2 of every frame transform after each step of AnimationDeterminismTest's "
               "script\n";
        for (std::uint32_t h : hashes) {
            char line[16];
            std::snprintf(line, sizeof(line), "%08x\n", h);
            out << line;
        }
        GTEST_SKIP() << "rewrote " << kExpectedFile;
    }
    std::ifstream in(kExpectedFile);
    ASSERT_TRUE(in) << kExpectedFile;
    std::vector<std::uint32_t> expected;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        expected.push_back(static_cast<std::uint32_t>(std::stoul(line, nullptr, 16)));
    }
    ASSERT_EQ(expected.size(), hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) EXPECT_EQ(expected[i], hashes[i]) << "step " << i;
}

}  // namespace
