// The ground is the same on every graphics back end: a scripted match on each stage, loaded from the
// checked-in stage data once on the null device and once on the OpenGL one, gives the same state
// hash every frame. The two test characters walk and dash about, and thrown shots fly from them over
// the arena's border onto the stage's surroundings, where only the height map answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/BattleHash.h"
#include "game/battle/tests/BattleTestSupport.h"
#include "game/characters/ThrowShot.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "game/stages/tests/FieldContent.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/Direct3D.h"
#include "platform/d3d9/null/NullDriver.h"
#include "platform/d3d9/testing/FrameTest.h"

namespace game::testing {
namespace {

// The struct "walk_lw" of the test character's script: its thrown shot.
constexpr std::uint32_t kWalkLw = 0xA727AED3;
// Pad bits of the player framework.
constexpr std::uint32_t kLeft = 0x1, kRight = 0x2, kUp = 0x4, kDown = 0x8, kDash = 0x80;
constexpr std::uint32_t kDirections[] = {kUp,         kDown,        kLeft,         kRight,
                                         kUp | kLeft, kUp | kRight, kDown | kLeft, kDown | kRight};
constexpr int kFrames = 1500;

class LaunchedShot final : public ThrowShot {
public:
    int GetWeaponId() override { return 7; }
    std::uint32_t GetWeaponKey() override { return kWalkLw; }
};

std::string ReadCharacterFile(const std::string& name) {
    std::ifstream in(std::string(CONTENT_DIR) + "/resource/player/99/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BattleGround : public d3d9test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        CreateDevice(64, 32);
        for (const char* name : {"param.txt", "animation.txt", "script.txt"}) {
            const std::string file(name);
            files.Add(L"player/99/" + std::wstring(file.begin(), file.end()), ReadCharacterFile(file));
        }
        static_cast<void>(loader.Push(L"player/99/"));
        model.reset(TestFigure::Create({"root", "head", "hair"}, 2, 105));
        ASSERT_TRUE(model);
        nullD3d = dxlib::D3DComPtr<IDirect3D9>(new IDirect3D9(std::make_shared<d3d9null::NullAdapter>()));
        nullDevice = dxlib::D3DComPtr<IDirect3DDevice9>(
            dxlib::Direct3D::CreateDevice(nullD3d.get(), nullptr, 64, 32, D3DMULTISAMPLE_NONE));
        ASSERT_TRUE(nullDevice);
    }
    void TearDown() override {
        // The Direct3D object lets go of the OpenGL device only for another one.
        dxlib::Direct3D::GetInstance()->SetDevice(nullDevice.get());
        SetRunningBattle(nullptr);
        FrameTest::TearDown();
    }

    // The frames' state hashes of the scripted match on stage `number`, its meshes made on
    // `onDevice`; with `pits`, the stage's map is replaced by one of pits after the match began.
    std::vector<std::uint64_t> PlayMatch(int number, IDirect3DDevice9* onDevice, bool pits = false) {
        std::vector<std::uint64_t> hashes;
        EXPECT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(onDevice));
        BattleInfo info = HeadlessMatch::Description();
        info.stageId = number;
        std::unique_ptr<CBattle> battle(CreateBattle(info));
        SetRunningBattle(battle.get());
        gmlib::smart_ptr<IField> field = CreateField(number);
        fieldtest::DiskLoader stageFiles(fieldtest::ContentResource());
        EXPECT_EQ(0, field->Load(&stageFiles));
        battle->SetField(field);
        for (int side = 0; side < 2; ++side) {
            auto* player = new TestPlayer(side);
            player->model = model.get();
            EXPECT_TRUE(player->LoadResources(&loader));
            battle->SetCharacter(side, gmlib::smart_ptr<IPlayer>(player));
        }
        battle->BeginMatch();
        if (pits) {
            auto& base = dynamic_cast<CFieldBase&>(*field);
            base.SetHeightMap(fieldtest::FlatMap(base, -25.0f, CFieldBase::kHeightMapSize));
        }
        std::uint32_t state = 99991u + static_cast<std::uint32_t>(number);
        auto draw = [&] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        std::uint32_t held[2] = {0, 0};
        for (int frame = 0; frame < kFrames && !battle->IsFinished(); ++frame) {
            // Every 8 frames each side mostly takes a new direction, dashing more often than not.
            if (frame % 8 == 0)
                for (std::uint32_t& pad : held)
                    if ((draw() & 3) != 0) pad = kDirections[draw() % 8] | ((draw() & 3) != 0 ? kDash : 0u);
            // Every 12 frames a side throws a shot away from the middle of the arena, spread a little.
            if (frame % 12 == 0) {
                const int side = (frame / 12) % 2;
                IPlayer& thrower = *battle->GetPlayer(side);
                const dxlib::Vector3 at(thrower.position.x, thrower.position.y + 1.0f, thrower.position.z);
                const float spread = static_cast<float>(static_cast<int>(draw() % 61) - 30) * 0.01745329f;
                auto* shot = new LaunchedShot();
                shot->Initialize(side, &at, -1, -1, std::atan2(at.x, at.z) + spread);
                battle->AddWeapon(gmlib::smart_ptr<IWeapon>(shot));
            }
            battle->Step(held[0], held[1]);
            hashes.push_back(HashBattleState(*battle));
        }
        battle.reset();
        SetRunningBattle(nullptr);
        return hashes;
    }

    dxlib::D3DComPtr<IDirect3D9> nullD3d;
    dxlib::D3DComPtr<IDirect3DDevice9> nullDevice;
    fieldtest::ContentResources resources;
    fieldtest::ScopedResources scopedResources{&resources};
    MemoryFiles files;
    PathStackLoader loader{&files};
    std::unique_ptr<TestFigure> model;
};

TEST_F(BattleGround, AMatchOnEachStageHashesTheSameOnTheNullAndTheGlBackEnd) {
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        const std::vector<std::uint64_t> onNull = PlayMatch(number, nullDevice.get());
        ASSERT_EQ(static_cast<std::size_t>(kFrames), onNull.size());
        const std::vector<std::uint64_t> onGl = PlayMatch(number, device);
        ASSERT_EQ(onNull.size(), onGl.size());
        for (std::size_t frame = 0; frame < onNull.size(); ++frame)
            ASSERT_EQ(onNull[frame], onGl[frame]) << "first difference at frame " << frame;
        // The match does stand on the map: on pits, as the null device once left it, it goes
        // otherwise. Stage 04 answers its weapons from its own shape alone (a void round its
        // platform), so its map never reaches the simulation.
        if (number != 4) {
            EXPECT_NE(onNull, PlayMatch(number, nullDevice.get(), true));
        }
    }
}

}  // namespace
}  // namespace game::testing
