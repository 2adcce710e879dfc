/*
 * Tests the reader of the outline and time-curve text, both LoadProfileLine on bytes and
 * LoadProfileLineFile through a loader or from disk, against a TestModel with four materials and
 * three 60-frame clips. ProfileLine blocks mark materials BACKGROUND in outlineClass, and Spline
 * blocks give a clip its time curve. A read returns 0, or 1 after one error box whose text is the
 * offset and message, keeping all changes made before the error. A file that cannot be read
 * returns -1 with no box. The fixture collects the box texts, widened, apart from their captions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "framework/StringUtil.h"
#include "game/characters/ProfileLine.h"
#include "game/characters/tests/ProfileLineTestModel.h"
#include "graphics/ErrorBox.h"
#include "platform/win32/HostPath.h"

namespace {

using dxlib::Vector2;
using profile_line_test::TestModel;

using Points = std::vector<std::pair<float, float>>;

// Catches the error boxes for the life of the test.
class ProfileLine : public testing::Test {
protected:
    void SetUp() override {
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            boxes.push_back(ToWideString(text.c_str()));
            captions.push_back(caption);
        });
    }
    void TearDown() override { dxlib::SetErrorBoxHook(nullptr); }

    // The size is passed explicitly, so a zero byte inside the text reaches the reader.
    int Load(const std::string& text, TestModel& model) {
        return game::LoadProfileLine(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                     model.View());
    }

    static Points CurveOf(const TestModel& model, std::uint32_t clip) {
        Points points;
        for (const Vector2& p : model.animation.GetClips()[clip].points) points.emplace_back(p.x, p.y);
        return points;
    }

    std::vector<std::wstring> boxes;
    std::vector<std::string> captions;
};

// The curve an empty spline block gives: only the ends (0, 0) and (1, 1).
const Points kStraight = {{0.0f, 0.0f}, {1.0f, 1.0f}};

TEST_F(ProfileLine, AcceptedTextsSetOutlineClassesAndCurves) {
    struct Case {
        std::string text;
        std::vector<int> outlineClass;
        std::map<std::uint32_t, Points> curves;  // clips not named keep no points
    };
    // A curve's points are kept between (0, 0) added in front and (1, 1) added behind, so {0.5,
    // 0.25} becomes (0, 0), (0.5, 0.25), (1, 1). Trailing commas, tabs and CR LF are accepted.
    const Case cases[] = {
        {"", {0, 0, 0, 0}, {}},
        {"ProfileLine { }", {0, 0, 0, 0}, {}},
        {"ProfileLine { { 2, BACKGROUND }, }", {0, 0, 1, 0}, {}},
        {"ProfileLine{{0,BACKGROUND},{3,BACKGROUND}}", {1, 0, 0, 1}, {}},
        {"\tProfileLine\r\n{\n{ 1 ,\tBACKGROUND }\r\n}\n", {0, 1, 0, 0}, {}},
        {"Spline { }", {0, 0, 0, 0}, {}},
        {"Spline { 2 { } }", {0, 0, 0, 0}, {{2, kStraight}}},
        {"Spline { 2 { {0.5, 0.25} } }", {0, 0, 0, 0}, {{2, {{0, 0}, {0.5f, 0.25f}, {1, 1}}}}},
        // Integers are coordinates too; a curve that already starts at 0 and ends at 1 stays as it is.
        {"Spline { 0 { {0, 0.5}, {1, 1}, } }", {0, 0, 0, 0}, {{0, {{0, 0.5f}, {1, 1}}}}},
        {"Spline { 1 { {0.25, 0.5}, {0.75, 0.5} }, 0 { }, }",
         {0, 0, 0, 0},
         {{0, kStraight}, {1, {{0, 0}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 1}}}}},
        // Later definitions overwrite earlier ones; blocks come in any order and number.
        {"Spline { 1 { {0.5, 0.9} } } ProfileLine { {1, BACKGROUND} } Spline { 1 { } } ProfileLine { }",
         {0, 1, 0, 0},
         {{1, kStraight}}},
        // Reading stops at the first zero byte.
        {std::string("ProfileLine { {3, BACKGROUND} }\0Unknown", 40), {0, 0, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestModel model;
        EXPECT_EQ(0, Load(c.text, model));
        EXPECT_EQ(c.outlineClass, model.outlineClass);
        // Every clip is checked, so a clip that is not named must stay without points.
        for (std::uint32_t clip = 0; clip < TestModel::kClips; ++clip) {
            const auto named = c.curves.find(clip);
            EXPECT_EQ(named != c.curves.end() ? named->second : Points{}, CurveOf(model, clip)) << clip;
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProfileLine, ErrorsStopAtTheirOffsetAndKeepWhatWasApplied) {
    struct Case {
        std::string text;
        std::wstring box;
        std::vector<int> outlineClass;  // what stays applied
    };
    // The offset is the position just past the token that failed. In "Outline { }" the unknown
    // symbol ends at 7. In "ProfileLine { {-1," the number -1 fills positions 15 and 16, giving
    // 17. outlineClass holds what the entries before the error left.
    const Case cases[] = {
        {"ProfileLine { { 2, OUTLINE } }", L"26 : 不明な輪郭線タイプです。", {0, 0, 0, 0}},
        {"{ }", L"1 : シンボルを取得できませんでした", {0, 0, 0, 0}},
        {"Outline { }", L"7 : 不明なシンボル", {0, 0, 0, 0}},
        {"ProfileLine { { x, BACKGROUND } }", L"17 : 整数を取得できませんでした", {0, 0, 0, 0}},
        {"ProfileLine { { 2 BACKGROUND } }",
         L"28 : 予期していていないトークンを取得しました。",
         {0, 0, 0, 0}},
        {"ProfileLine { 2, BACKGROUND }", L"15 : 予期していていないトークンを取得しました。", {0, 0, 0, 0}},
        {"ProfileLine { {1, BACKGROUND} {2, BACKGROUND} }",
         L"31 : 予期していていないトークンを取得しました。",
         {0, 1, 0, 0}},
        // At the end of the text the lexer stops one past the terminator.
        {"ProfileLine { {1, BACKGROUND},", L"31 : 予期していていないトークンを取得しました。", {0, 1, 0, 0}},
        {"ProfileLine { {0, BACKGROUND}, {4, BACKGROUND} }",
         L"33 : マテリアル番号が範囲外です。",
         {1, 0, 0, 0}},
        {"ProfileLine { {-1, BACKGROUND} }", L"17 : マテリアル番号が範囲外です。", {0, 0, 0, 0}},
        {"ProfileLine { {1, BACKGROUND} } Spline { 3 { } }",
         L"42 : アニメーション番号が範囲外です。",
         {0, 1, 0, 0}},
        {"Spline { -1 { } }", L"11 : アニメーション番号が範囲外です。", {0, 0, 0, 0}},
        {"Spline { 1 { {a, 0} } }", L"15 : 小数を取得できませんでした", {0, 0, 0, 0}},
        {"Spline { 1 { {0.5 0.25} } }", L"22 : 予期していていないトークンを取得しました。", {0, 0, 0, 0}},
        {"Spline { 1 { {0.5, 0.25} {0.75, 0.5} } }",
         L"26 : 予期していていないトークンを取得しました。",
         {0, 0, 0, 0}},
        {"Spline { BACKGROUND }", L"19 : 予期していていないトークンを取得しました。", {0, 0, 0, 0}},
        // The lexer's own errors are shown the same way.
        {"ProfileLine { \x81\x40 }", L"14 : 不明なシンボルです", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        captions.clear();
        TestModel model;
        EXPECT_EQ(1, Load(c.text, model));
        // Exactly one box per failed read, always with the caption "Error".
        EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes);
        EXPECT_EQ(std::vector<std::string>{"Error"}, captions);
        EXPECT_EQ(c.outlineClass, model.outlineClass);
    }
}

TEST_F(ProfileLine, CurvesBeforeAnErrorStayApplied) {
    TestModel model;
    // The text ends without its closing brace; both curves read before the error stay.
    EXPECT_EQ(1, Load("Spline { 0 { {0.5, 0.25} }, 1 { {0.5, 0.75} } ", model));
    EXPECT_EQ((Points{{0, 0}, {0.5f, 0.25f}, {1, 1}}), CurveOf(model, 0));
    EXPECT_EQ((Points{{0, 0}, {0.5f, 0.75f}, {1, 1}}), CurveOf(model, 1));
    EXPECT_EQ(1u, boxes.size());
    // The curve drives the clip's playback: half way through the 60-frame clip shows a quarter.
    ASSERT_EQ(60u, model.animation.GetClips()[0].length);
    // Frame 30 of 60 is x = 0.5 on the curve (0, 0), (0.5, 0.25), (1, 1), so y = 0.25.
    EXPECT_FLOAT_EQ(0.25f, model.animation.EvaluateTimeCurve(0, 30).y);
}

TEST_F(ProfileLine, ModelWithoutListsTakesNoIndex) {
    std::vector<int> classes(4, 0);
    dxlib::AnimationManager unbound;  // no controller: no clips
    const std::string text = "ProfileLine { {0, BACKGROUND} } Spline { 0 { } }";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // A model without lists rejects material index 0 at offset 16. With classes but an unbound
    // animation, the material is applied and clip 0 is out of range at offset 42.
    EXPECT_EQ(1, game::LoadProfileLine(bytes, text.size(), game::ProfileLineModel{}));
    EXPECT_EQ(1, game::LoadProfileLine(bytes, text.size(), game::ProfileLineModel{&classes, &unbound}));
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), classes);
    EXPECT_EQ((std::vector<std::wstring>{L"16 : マテリアル番号が範囲外です。",
                                         L"42 : アニメーション番号が範囲外です。"}),
              boxes);
}

// A loader that serves one file by name and records the names it was asked for.
class OneFileLoader : public common::IFileLoader {
public:
    OneFileLoader(std::wstring name, std::string text) : name(std::move(name)), text(std::move(text)) {}
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& asked, std::uint32_t offset,
                            std::uint32_t length) override {
        requests.push_back(asked);
        // Only the exact name with offset and length 0 is served; any other request is recorded
        // and answered with 2.
        if (asked != name || offset != 0 || length != 0) return 2;
        out.assign(text.begin(), text.end());
        return 0;
    }
    std::vector<std::wstring> requests;

private:
    std::wstring name;
    std::string text;
};

TEST_F(ProfileLine, FileThroughLoaderWithWidenedName) {
    // "キャラ/output.xp" in Shift-JIS.
    const std::string name = "\x83L\x83\x83\x83\x89/output.xp";
    OneFileLoader loader(L"キャラ/output.xp", "ProfileLine { {1, BACKGROUND} } Spline { 2 { } }");
    TestModel model;
    EXPECT_EQ(0, game::LoadProfileLineFile(&loader, name, model.View()));
    // The Shift-JIS name reaches the loader widened, as the recorded request shows.
    EXPECT_EQ(std::vector<std::wstring>{L"キャラ/output.xp"}, loader.requests);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), model.outlineClass);
    EXPECT_EQ(kStraight, CurveOf(model, 2));

    TestModel untouched;
    // A failed load returns -1, leaves the model untouched and raises no box; the one box counted
    // below comes from the broken file.
    EXPECT_EQ(-1, game::LoadProfileLineFile(&loader, "output.xp", untouched.View()));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), untouched.outlineClass);

    OneFileLoader broken(L"output.xp", "ProfileLine { {9, BACKGROUND} }");
    EXPECT_EQ(1, game::LoadProfileLineFile(&broken, "output.xp", untouched.View()));
    EXPECT_EQ(1u, boxes.size());
}

TEST_F(ProfileLine, FileFromDiskWithoutLoader) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("profile_line_" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    std::ofstream(dir / "output.xp", std::ios::binary) << "ProfileLine { {3, BACKGROUND} }";
    std::string windowsDir;
    // FromHostPath gives the Windows form of the folder, which is narrowed to build the name
    // passed in; ToNarrow must return 0.
    ASSERT_EQ(0, gmlib::ToNarrow(platform::FromHostPath(dir.string()).c_str(), windowsDir));

    TestModel model;
    // Without a loader the file is read from disk by its backslash path.
    EXPECT_EQ(0, game::LoadProfileLineFile(nullptr, windowsDir + "\\output.xp", model.View()));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1}), model.outlineClass);
    TestModel missing;
    EXPECT_EQ(-1, game::LoadProfileLineFile(nullptr, windowsDir + "\\missing.xp", missing.View()));
    // Neither the read nor the missing file raised a box.
    EXPECT_TRUE(boxes.empty());
    fs::remove_all(dir);
}

}  // namespace
