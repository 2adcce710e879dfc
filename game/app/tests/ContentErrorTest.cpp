// A damaged data file of each kind the game loads is named for its author on standard error: its path
// in the archives, the line where there is one, and what is wrong, in one line per fault, through the
// game's own loaders reading from memory.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/GameEffectLoader.h"
#include "game/app/GameMeshLoader.h"
#include "game/characters/WeaponIdTable.h"
#include "game/characters/testing/PathStackLoader.h"
#include "graphics/D3DComPtr.h"
#include "graphics/DirectSound.h"
#include "graphics/ErrorBox.h"
#include "graphics/Figure.h"
#include "graphics/SoundBuffer.h"
#include "platform/d3d9/null/NullDevice.h"

namespace {

using game::testing::PathStackLoader;

// An animation image's 20-byte header: track count and set count, then `rest`.
std::string AnimationImage(std::uint32_t tracks, std::int32_t sets, const std::string& rest) {
    std::string bytes("TXANIM\0\0", 8);
    bytes.append(reinterpret_cast<const char*>(&tracks), 4);
    bytes.append("\1\0\0\0", 4);
    bytes.append(reinterpret_cast<const char*>(&sets), 4);
    return bytes + rest;
}

const std::string kFrameOnly =
    "xof 0302txt 0032\nFrame root {\nFrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n";

void LoadEffect(PathStackLoader& files, const wchar_t* name) {
    static_cast<void>(game::GameEffectLoader().LoadByName(name, &files));
}

void LoadAnimation(PathStackLoader& files) {
    dxlib::CFigure figure;
    ASSERT_EQ(0, figure.CreateFromMemory(kFrameOnly.data(), kFrameOnly.size(), nullptr));
    EXPECT_NE(0, figure.LoadAnimationFromLoader(&files, L"output.xa"));
}

void LoadSound(PathStackLoader& files, const wchar_t* name, bool streaming) {
    dxlib::DirectSound* sound = dxlib::DirectSound::GetInstance();
    const std::unique_ptr<dxlib::ISoundBuffer> made(streaming ? sound->LoadStreamingSound(&files, name)
                                                              : sound->LoadSound(&files, name));
    EXPECT_EQ(nullptr, made);
}

class ContentErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = dxlib::Direct3D::GetInstance()->GetDevice();
        const dxlib::D3DComPtr<IDirect3DDevice9> device(d3d9null::CreateHeadlessDevice());
        ASSERT_TRUE(device);
        ASSERT_EQ(0, dxlib::Direct3D::GetInstance()->SetDevice(device.get()));
        // The boxes the player sees are left as they are; here they stay off standard error.
        dxlib::SetErrorBoxHook([](const std::string&, const std::string&) {});
    }
    void TearDown() override {
        dxlib::SetErrorBoxHook(nullptr);
        static_cast<void>(dxlib::Direct3D::GetInstance()->SetDevice(previous.get()));
    }

    dxlib::D3DComPtr<IDirect3DDevice9> previous;
};

TEST_F(ContentErrorTest, EachKindNamesTheFileInTheArchivesAndTheLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::string>> files;
        std::wstring folder;  // the loader's current folder, as the game's callers set it
        std::function<void(PathStackLoader&)> load;
        std::string expected;  // the whole of standard error
    };
    const Case cases[] = {
        {"a damaged effect",
         {{L"field/depth.fxc", "float a = 1.0;\nfloat b = ;\n"}},
         L"field/",
         [](PathStackLoader& files) { LoadEffect(files, L"depth.fx"); },
         "field/depth.fxc(2): expected a number\n"},
        {"an effect whose included file is damaged",
         {{L"field/05/floor.fxc", "float a = 1.0;\n#include \"stage.fxh\"\n"},
          {L"field/05/stage.fxh", "\n\x01\n"}},
         L"field/05/",
         [](PathStackLoader& files) { LoadEffect(files, L"floor.fx"); },
         "field/05/stage.fxh(2): unexpected character \"\\x01\"\n"},
        {"an empty effect",
         {{L"player/02/spark.fxc", ""}},
         L"player/02/",
         [](PathStackLoader& files) { LoadEffect(files, L"spark.fx"); },
         "player/02/spark.fxc: empty\n"},
        {"an animation image with too many tracks",
         {{L"player/02/output.xa", AnimationImage(1000, 0, "")}},
         L"player/02/",
         LoadAnimation,
         "player/02/output.xa: 1000 tracks, more than 256\n"},
        {"an animation image that ends in a set",
         {{L"player/02/output.xa", AnimationImage(1, 1, std::string("walk\0\1\0", 7))}},
         L"player/02/",
         LoadAnimation,
         "player/02/output.xa: set 0: its name or animation count runs past the end\n"},
        {"an empty body model",
         {{L"player/02/output.x", ""}},
         L"player/02/",
         [](PathStackLoader& files) {
             dxlib::CFigure figure;
             EXPECT_NE(0, figure.LoadFromLoader(&files, L"output.x"));
         },
         "player/02/output.x: empty\n"},
        {"an empty weapon model",
         {{L"player/02/hammer.x", ""}},
         L"player/02/",
         [](PathStackLoader& files) { EXPECT_EQ(nullptr, game::GameMeshLoader().Load(L"hammer.x", &files)); },
         "player/02/hammer.x: empty\n"},
        {"a wave without a format",
         {{L"player/02/jump.wav", std::string("RIFF\4\0\0\0WAVE", 12)}},
         L"player/02/",
         [](PathStackLoader& files) { LoadSound(files, L"jump.wav", false); },
         "player/02/jump.wav: no \"fmt \" chunk\n"},
        {"a stage's music that is no wave",
         {{L"field/05/bgm.wav", "not a wave"}},
         L"field/05/",
         [](PathStackLoader& files) { LoadSound(files, L"bgm.wav", true); },
         "field/05/bgm.wav: not a RIFF \"WAVE\" image\n"},
        // The damaged name is still numbered, so the other file finds a weapon it never sets.
        {"a weapon list that is not text",
         {{L"player/02/weapon/wid.txt", "walk_rw\n\x8f\x01\xff\n"},
          {L"player/02/weapon/07.txt", "$walk_rw\nshot\n"},
          {L"player/07/weapon/wid.txt", "shot\n"},
          {L"player/07/weapon/02.txt", "$shot\nwalk_rw\n"}},
         L"",
         [](PathStackLoader& files) {
             std::array<game::WeaponIdMatrix, 2> tables;
             EXPECT_TRUE(game::WeaponIdTable::Load(tables, &files, 2, 7));
         },
         "player/02/weapon/wid.txt(2): a weapon name that is not text\n"
         "player/02/weapon/07.txt: 未設定のWeaponIDがあります: chrId=2, 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::testing::MemoryFiles store;
        for (const auto& [name, bytes] : c.files) store.Add(name, bytes);
        PathStackLoader files(&store);
        if (!c.folder.empty()) {
            ASSERT_EQ(0, files.Push(c.folder));
        }
        ::testing::internal::CaptureStderr();
        c.load(files);
        EXPECT_EQ(c.expected, ::testing::internal::GetCapturedStderr());
    }
}

}  // namespace
