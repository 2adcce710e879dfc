/*
 * Tests the camera script parser and sampler. Parse turns frame-tagged statements into commands,
 * Start(frame) positions the script, and the static GetCamera reads the eye, look-at or up track
 * at a given frame. The tests check the sampled vectors of a straight and a bent path, which
 * command each frame picks, and how odd statements are ignored or broken ones rejected with a line
 * and a message. Load is driven through stub file loaders. One of them is also a path manager, so
 * the reported file name carries its pushed directory, and stderr is captured to check the printed
 * error.
 */
#include <gtest/gtest.h>

#include "framework/PathManager.h"
#include "game/battle/CameraScript.h"

namespace {

using dxlib::Vector3;
using game::CameraScript;

// One expected sampling: the frame passed to Start and to GetCamera, and the vectors the eye,
// look-at and up tracks must give there.
struct Sample {
    int frame;
    Vector3 eye, at, up;
};

// Compares each component within 1e-6 and tags any failure with the track name and frame, so a bad
// entry in a long sample list can be found.
void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what, int frame) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6) << what << " at " << frame;
    EXPECT_NEAR(expected.y, actual.y, 1e-6) << what << " at " << frame;
    EXPECT_NEAR(expected.z, actual.z, 1e-6) << what << " at " << frame;
}

// Each sample calls Start first and checks that GetFrame echoes the frame. The frame is also
// passed straight to GetCamera, so both the script's position and the track lookup are exercised.
void ExpectSamples(CameraScript& script, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        script.Start(s.frame);
        EXPECT_EQ(s.frame, script.GetFrame());
        ExpectNear(s.eye, CameraScript::GetCamera(script.GetEyeTrack(), s.frame), "eye", s.frame);
        ExpectNear(s.at, CameraScript::GetCamera(script.GetAtTrack(), s.frame), "at", s.frame);
        ExpectNear(s.up, CameraScript::GetCamera(script.GetUpTrack(), s.frame), "up", s.frame);
    }
}

// A straight eye path (the Hermite curve with chord tangents is linear there), a fixed look-at point
// from a zero duration, and a bent up path whose values at the half-segments are worked out by hand:
// the inner tangent is (0, -1, 1) / sqrt 2, so u = 1/2 on the first segment gives
// (0, 1, 0)/2 + (1, -1, 0)/8 + (1, 0, 0)/2 - (0, -1, 1)/8.
const char* const kScript =
    "# camera of a special move\n"
    "0: setOrigin(1, 0, 0);\n"
    "0: moveCameraPos(60, 0, 1, 0, 10, 1, 0);\n"
    "0 : moveCameraAt ( 0, 0, 0, 5 ) ;\n"
    "10: moveCameraUp(20, 0, 1, 0,\n"
    "   # a comment inside the statement\n"
    "   1, 0, 0,\n"
    "   0, 0, 1);\n"
    "12: zoom(3);\n";

TEST(CameraScript, SampledVectors) {
    gmlib::smart_ptr<CameraScript> script = CameraScript::Parse(kScript);
    ASSERT_FALSE(script.IsEmpty());
    // The four are setOrigin, moveCameraPos, moveCameraAt and moveCameraUp. The unknown name does
    // not fail the parse.
    EXPECT_EQ(4u, script->GetCommands().size());  // "zoom" is not a command
    const Vector3 none(0, 0, 0);
    // The zero-duration look-at point (0, 0, 5) plus the origin (1, 0, 0). The up values are not
    // shifted by the origin, as the (1, 0, 0) at frame 20 shows.
    const Vector3 at(1, 0, 5);
    // Worked eye value: the origin plus a 60-frame line from (0, 1, 0) to (10, 1, 0), so frame 5
    // gives x = 1 + 10 × 5/60 ≈ 1.8333. The up path's two 10-frame segments meet at frame 20, and
    // frames 60 and 1000 hold the last points.
    ExpectSamples(*script, {
                               {0, {1, 1, 0}, at, none},
                               {5, {1.8333334f, 1, 0}, at, none},  // the up path has not started
                               {10, {2.6666667f, 1, 0}, at, {0, 1, 0}},
                               {15, {3.5f, 1, 0}, at, {0.625f, 0.5f, -0.125f}},
                               {20, {4.3333335f, 1, 0}, at, {1, 0, 0}},
                               {25, {5.1666665f, 1, 0}, at, {0.625f, -0.125f, 0.5f}},
                               {30, {6, 1, 0}, at, {0, 0, 1}},
                               {60, {11, 1, 0}, at, {0, 0, 1}},
                               {1000, {11, 1, 0}, at, {0, 0, 1}},
                           });
}

TEST(CameraScript, CommandSelectionAndShapes) {
    struct Case {
        const char* what;
        const char* script;
        std::vector<std::pair<int, Vector3>> eye;  // frame, eye position after Start(frame)
    };
    // In the last case the zero-length first segment takes no time, so frame 2 is a fifth of the
    // way from 1 to 4: 1 + 3 × 0.2 = 1.6. A coordinate list that does not split into triples
    // leaves the earlier command in force. Before any command the eye reads (0, 0, 0).
    const Case cases[] = {
        {"a single point holds everywhere",
         "0: moveCameraPos(30, 1, 2, 3);",
         {{0, {1, 2, 3}}, {15, {1, 2, 3}}, {99, {1, 2, 3}}}},
        {"duration 0 jumps to the last point",
         "4: moveCameraPos(0, 0, 0, 0, 8, 0, 0);",
         {{4, {8, 0, 0}}, {50, {8, 0, 0}}}},
        {"the later of two at one frame",
         "0: moveCameraPos(0, 1, 1, 1); 0: moveCameraPos(0, 2, 2, 2);",
         {{0, {2, 2, 2}}}},
        {"each frame takes the last command before it",
         "0: moveCameraPos(0, 1, 0, 0); 10: moveCameraPos(0, 2, 0, 0);",
         {{9, {1, 0, 0}}, {10, {2, 0, 0}}, {11, {2, 0, 0}}}},
        {"a later setOrigin shifts the path",
         "0: moveCameraPos(0, 1, 2, 3); 5: setOrigin(10, 0, 0);",
         {{3, {1, 2, 3}}, {5, {11, 2, 3}}}},
        {"two coordinates change nothing", "0: moveCameraPos(0, 1, 2);", {{0, {0, 0, 0}}}},
        {"a short triple changes nothing",
         "0: moveCameraPos(0, 1, 2, 3); 1: moveCameraPos(0, 4, 5, 6, 7);",
         {{0, {1, 2, 3}}, {1, {1, 2, 3}}}},
        {"setOrigin with two values is ignored",
         "0: setOrigin(5, 5); 0: moveCameraPos(0, 1, 0, 0);",
         {{0, {1, 0, 0}}}},
        {"before any command", "10: moveCameraPos(0, 1, 0, 0);", {{9, {0, 0, 0}}}},
        {"a negative duration holds the last point",
         "0: moveCameraPos(-5, 0, 0, 0, 3, 0, 0);",
         {{1, {3, 0, 0}}}},
        {"points that coincide",
         "0: moveCameraPos(10, 1, 0, 0, 1, 0, 0, 4, 0, 0);",
         {{0, {1, 0, 0}}, {2, {1.6f, 0, 0}}, {10, {4, 0, 0}}}},
    };
    for (const Case& c : cases) {
        gmlib::smart_ptr<CameraScript> script = CameraScript::Parse(c.script);
        ASSERT_FALSE(script.IsEmpty()) << c.what;
        // As in ExpectSamples, Start precedes each read. Within a case the frames are visited in
        // increasing order.
        for (const auto& [frame, eye] : c.eye) {
            script->Start(frame);
            ExpectNear(eye, CameraScript::GetCamera(script->GetEyeTrack(), frame), c.what, frame);
        }
    }
}

TEST(CameraScript, Parse_RejectsBrokenStatementsSayingWhereAndWhy) {
    struct Case {
        const char* script;
        int line;  // 0: parses
        const char* message;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"# only a comment\n\n", 0, ""},
        {"0: moveCameraPos(0, 1, 2, 3)", 0, ""},  // the last ";" may be missing
        {";;0: unknown();;", 0, ""},
        {"moveCameraPos(0, 1, 2, 3);", 1, "a statement without \":\""},
        {"0: setOrigin(0, 0, 0);\n# comment\n\n0: moveCameraPos 0, 1, 2, 3;", 4, "a statement without \"(\""},
        {"0: setOrigin(0, 0, 0);\n0: moveCameraPos(0,\n 1, 2, 3;", 2, "a statement without \")\""},
        {"5: setOrigin(0, 0, 0); 4: setOrigin(0, 0, 0);", 1, "frame 4 after frame 5: frames may not go back"},
        {"-1: setOrigin(0, 0, 0);", 1, "frame -1 after frame 0: frames may not go back"},
        // Unknown names still order the frames.
        {"5: unknown();\r\n\r\n  4: setOrigin(0, 0, 0);", 3, "frame 4 after frame 5: frames may not go back"},
        {"5: setOrigin(0, 0, 0); 5: setOrigin(1, 1, 1);", 0, ""},
    };
    for (const Case& c : cases) {
        game::CameraScriptError error;
        EXPECT_EQ(c.line == 0, !CameraScript::Parse(c.script, &error).IsEmpty()) << c.script;
        EXPECT_EQ(c.line, error.line) << c.script;
        EXPECT_EQ(c.message, error.message) << c.script;
    }
}

// Serves one in-memory text under the name script.txt and returns 2 for any other name. Deriving
// from CPathManager lets the test push a directory that then shows in the error message.
class OneFileLoader : public common::IFileLoader, public gmlib::CPathManager {
public:
    explicit OneFileLoader(std::string text) : text(std::move(text)) {}
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t,
                            std::uint32_t) override {
        if (name != L"script.txt") return 2;
        out.assign(text.begin(), text.end());
        return 0;
    }

private:
    std::string text;
};

// Fails every load. It is not a path manager, and the message expected for it names the bare file
// with no directory.
class NoFileLoader : public common::IFileLoader {
public:
    common::LoadResult Load(std::vector<std::uint8_t>&, const std::wstring&, std::uint32_t,
                            std::uint32_t) override {
        return 2;
    }
};

TEST(CameraScript, Load_ThroughTheCharactersLoader) {
    OneFileLoader good("0: moveCameraPos(0, 1, 2, 3);\r\n");
    gmlib::smart_ptr<CameraScript> script = CameraScript::Load(&good);
    ASSERT_FALSE(script.IsEmpty());
    script->Start(0);
    ExpectNear({1, 2, 3}, CameraScript::GetCamera(script->GetEyeTrack(), 0), "eye", 0);

    // A damaged file is named by its path in the archives and its line; its own bytes are not shown.
    OneFileLoader bad("0: setOrigin(0, 0, 0);\n0\x1b[2J\x83 moveCameraPos(0, 1, 2, 3);");
    // Push's result is discarded. The pushed directory is the prefix expected in the message
    // below.
    static_cast<void>(bad.Push(L"player/03/"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CameraScript::Load(&bad).IsEmpty());
    EXPECT_EQ("player/03/script.txt(2): a statement without \":\"\n", testing::internal::GetCapturedStderr());
    // A missing file is named too.
    NoFileLoader missing;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CameraScript::Load(&missing).IsEmpty());
    EXPECT_EQ("script.txt: cannot be read\n", testing::internal::GetCapturedStderr());
}

}  // namespace
