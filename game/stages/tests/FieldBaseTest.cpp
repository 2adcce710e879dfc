// The shared stage behaviour: parameters, start positions, frame counter, clones, the height map's
// reading and lookup, props and the factory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field04.h"
#include "game/stages/tests/FieldTestSupport.h"
#include "graphics/ErrorBox.h"

namespace {

using fieldtest::MemoryLoader;

// The four size keys every parameter test starts from, outer 64 x 32 and inner 20 x 10; the text
// ends in a newline so keys appended after it begin their own line.
const char* const kSizes =
    "outer_width_eogxldc 64.0f\nouter_depth_rfljhno 32.0f\ninner_width_izgcpma 20.0f\ninner_depth_mnnhdeb "
    "10.0f\n";

// Catches message boxes for the life of the object.
class ErrorBoxes {
public:
    // The hook lambda holds `this`, so the destructor must unhook before the object goes;
    // otherwise a later message box would write into a destroyed vector.
    ErrorBoxes() {
        dxlib::SetErrorBoxHook([this](const std::string& text, const std::string& caption) {
            shown.push_back({text, caption});
        });
    }
    ~ErrorBoxes() { dxlib::SetErrorBoxHook(nullptr); }
    std::vector<std::pair<std::string, std::string>> shown;
};

TEST(FieldParam, SizesComeFromTheParameterFile) {
    MemoryLoader loader;
    loader.files["param.txt"] = kSizes;
    game::field02::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    EXPECT_FLOAT_EQ(64.0f, field.GetOuterWidth());
    EXPECT_FLOAT_EQ(32.0f, field.GetOuterDepth());
    EXPECT_FLOAT_EQ(20.0f, field.GetInnerWidth());
    EXPECT_FLOAT_EQ(10.0f, field.GetInnerDepth());
}

// Each case fails a load twice: once on a fresh stage and once on a stage that already loaded
// kSizes. Both must return the same code, and neither may change the sizes the stage held before.
TEST(FieldParam, FailuresReturnNonZeroAndKeepThePreviousSizes) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        int result;        // 1 cannot be read, 2 does not parse
        bool message;
        const char* named;  // how standard error starts: the file named for its author
    };
    const Case cases[] = {
        {"missing file", nullptr, 1, false, "param.txt: cannot be read\n"},
        {"empty file", "", 1, false, "param.txt: empty\n"},
        {"syntax error", "outer_width_eogxldc (1 +\n", 2, true, "param.txt(1): "},
    };
    // Each case gets its own ErrorBoxes, stage and loader, so the count of boxes and the captured
    // error text belong to that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorBoxes boxes;
        game::field00::CField fresh;
        MemoryLoader loader;
        if (c.text != nullptr) loader.files["param.txt"] = c.text;
        // Standard error is captured around the first failing load only, so `named` holds just the
        // fresh stage's output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, fresh.LoadParam(&loader));
        const std::string named = testing::internal::GetCapturedStderr();
        // A find result of 0 means the output begins with the expected text; the syntax case fixes
        // only the file name and line prefix, not the rest of the message.
        EXPECT_EQ(0u, named.find(c.named)) << named;
        // A stage whose parameters never loaded has sizes of 0, so every point is outside it.
        EXPECT_FLOAT_EQ(0.0f, fresh.GetOuterWidth());
        // GetFloorHeight gives 100 for a point outside the stage, and with all sizes 0 even the
        // origin is outside.
        EXPECT_FLOAT_EQ(100.0f, fresh.GetFloorHeight(dxlib::Vector3(0, 0, 0)));

        game::field00::CField loaded;
        MemoryLoader good;
        good.files["param.txt"] = kSizes;
        ASSERT_EQ(0, loaded.LoadParam(&good));
        // The failing reload returns its code while the stage keeps 64 and 10 from the good load.
        EXPECT_EQ(c.result, loaded.LoadParam(&loader));
        EXPECT_FLOAT_EQ(64.0f, loaded.GetOuterWidth());
        EXPECT_FLOAT_EQ(10.0f, loaded.GetInnerDepth());

        // The loop runs two failing LoadParam calls with `loader`, fresh and loaded, so a case
        // that shows a message expects one box from each: 2.
        const std::size_t expected = c.message ? 2 : 0;
        ASSERT_EQ(expected, boxes.shown.size());
        if (c.message) {
            EXPECT_EQ("error", boxes.shown[0].second);
        }
    }
}

// A parameter file that leaves out size keys still loads with result 0; each absent size reads as
// 0.
TEST(FieldParam, MissingSizeKeysReadAsZero) {
    MemoryLoader loader;
    loader.files["param.txt"] = "outer_width_eogxldc 64.0f\n";
    game::field00::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    EXPECT_FLOAT_EQ(64.0f, field.GetOuterWidth());
    EXPECT_FLOAT_EQ(0.0f, field.GetOuterDepth());
    EXPECT_FLOAT_EQ(0.0f, field.GetInnerWidth());
}

TEST(FieldStart, SidesFaceEachOtherThroughTheOriginAtTheStageHeight) {
    fieldtest::Host host;
    host.radius[0] = 0.0f;
    host.radius[1] = 0.0f;
    fieldtest::ScopedHost scoped(&host);
    MemoryLoader loader;
    // On the boxes of stage 00: the y of the entry never reaches the answer.
    loader.files["param.txt"] = std::string(kSizes) + "start_ofsnahq 0.5f, 5.0f, -14.0f\n";
    game::field00::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    const dxlib::Vector3 side0 = field.GetStartPosition(0);
    const dxlib::Vector3 side1 = field.GetStartPosition(1);
    EXPECT_FLOAT_EQ(0.5f, side0.x);
    EXPECT_FLOAT_EQ(1.3f, side0.y);
    EXPECT_FLOAT_EQ(-14.0f, side0.z);
    EXPECT_FLOAT_EQ(-0.5f, side1.x);
    EXPECT_FLOAT_EQ(1.3f, side1.y);
    EXPECT_FLOAT_EQ(14.0f, side1.z);

    // The side's body radius reaches the box sooner.
    loader.files["param.txt"] = std::string(kSizes) + "start_ofsnahq 0.0f, 0.0f, -12.5f\n";
    // Loading again on the same stage replaces the start entry. At z -12.5 a radius of 0 misses
    // the box, giving y 0, while a radius of 1 reaches it, giving 1.3.
    ASSERT_EQ(0, field.LoadParam(&loader));
    EXPECT_FLOAT_EQ(0.0f, field.GetStartPosition(0).y);
    host.radius[0] = 1.0f;
    EXPECT_FLOAT_EQ(1.3f, field.GetStartPosition(0).y);
}

// A start entry of two numbers gives x 3 and leaves z at 0; nothing is read past the entry.
TEST(FieldStart, AShortStartEntryIsNotReadPast) {
    MemoryLoader loader;
    loader.files["param.txt"] = std::string(kSizes) + "start_ofsnahq 3.0f, 0.0f\n";
    game::field02::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    const dxlib::Vector3 side0 = field.GetStartPosition(0);
    EXPECT_FLOAT_EQ(3.0f, side0.x);
    EXPECT_FLOAT_EQ(0.0f, side0.z);
}

// Step adds one to the frame and Reset puts it back to 0; two steps give 2.
TEST(FieldFrame, ResetStartsAtZeroAndStepCountsOne) {
    game::field00::CField field;
    field.Step();
    field.Step();
    EXPECT_EQ(2, field.GetFrame());
    field.Reset();
    EXPECT_EQ(0, field.GetFrame());
    field.Step();
    EXPECT_EQ(1, field.GetFrame());
}

// A clone holds the same height-map object, but its light array and frame counter are its own.
TEST(FieldClone, SharesTheMapAndCopiesTheRest) {
    std::unique_ptr<game::field01::CField> field(fieldtest::LoadedField<game::field01::CField>(1));
    field->SetHeightMap(fieldtest::FlatMap(*field, 2.0f));
    field->Step();
    gmlib::smart_ptr<game::IField> clone = field->Clone();
    auto* copy = dynamic_cast<game::field01::CField*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->GetFieldNo());
    EXPECT_EQ(1, copy->GetFrame());
    EXPECT_EQ(field->GetHeightMap().get(), copy->GetHeightMap().get());
    EXPECT_EQ(field->GetPropsB().size(), copy->GetPropsB().size());
    EXPECT_FLOAT_EQ(field->GetDrawInfo()[3], copy->GetDrawInfo()[3]);
    // The values match but the pointers differ, so the clone owns a copy of the draw info and does
    // not alias it.
    EXPECT_NE(field->GetDrawInfo(), copy->GetDrawInfo());
    // The clone's frame counter is its own.
    copy->Reset();
    EXPECT_EQ(1, field->GetFrame());
}

// Each stage's first three draw-info values are its direction divided by its length, and the
// fourth is kept as given. For stage 0, (-0.5, 1, -0.5) has length sqrt(1.5), about 1.2247, so x
// is about -0.408.
TEST(FieldLight, EachStageHasItsNormalisedLight) {
    const struct {
        int number;
        float x, y, z, w;
    } cases[] = {
        {0, -0.5f, 1.0f, -0.5f, 0.4f}, {1, -1.0f, 1.0f, -1.0f, 0.7f},  {2, -1.0f, 1.0f, -1.0f, 0.5f},
        {3, -0.5f, 1.0f, -0.5f, 0.4f}, {4, -1.0f, 1.0f, -1.0f, 0.15f}, {5, 0.5f, 0.4f, -1.0f, 0.8f},
        {6, -1.0f, 0.7f, 1.0f, 0.7f},  {7, -0.2f, 1.0f, -0.2f, 0.1f},
    };
    for (const auto& c : cases) {
        gmlib::smart_ptr<game::IField> field = game::CreateField(c.number);
        ASSERT_NE(nullptr, field.get());
        const float* light = field->GetDrawInfo();
        const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        EXPECT_NEAR(c.x / length, light[0], 1e-6f) << c.number;
        EXPECT_NEAR(c.y / length, light[1], 1e-6f) << c.number;
        EXPECT_NEAR(c.z / length, light[2], 1e-6f) << c.number;
        EXPECT_FLOAT_EQ(c.w, light[3]) << c.number;
    }
}

// Numbers 0 to 7 each make a stage that reports its own number, and so does its clone; -1, 8 and
// 100 make nothing.
TEST(FieldFactory, EachNumberMakesItsStageAndOthersNone) {
    for (int number = 0; number < 8; ++number) {
        gmlib::smart_ptr<game::IField> field = game::CreateField(number);
        ASSERT_NE(nullptr, field.get()) << number;
        EXPECT_EQ(number, field->GetFieldNo());
        // A clone is the same kind of stage.
        EXPECT_EQ(number, field->Clone()->GetFieldNo());
    }
    for (int number : {-1, 8, 100}) EXPECT_EQ(nullptr, game::CreateField(number).get()) << number;
}

// Pixels of a 3 x 2 picture with 4 bytes of padding after each row: blue, green, red, alpha.
TEST(FieldHeightMapRead, RowPitchIsHonouredAndTheTopRowIsTheFarEdge) {
    const std::uint32_t width = 3;
    const std::uint32_t height = 2;
    // 16 bytes per row: three pixels of 4 bytes, then 4 bytes of padding.
    const std::int32_t pitch = 16;
    // The padding is filled with 0xEE so that reading past a row's pixels would show up as a wrong
    // height.
    std::vector<std::uint8_t> pixels(pitch * height, 0xEE);  // padding that must not be read
    auto put = [&](std::uint32_t row, std::uint32_t column, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &pixels[row * pitch + column * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 0xFF;
    };
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t column = 0; column < width; ++column) put(row, column, 0, 0, 0);
    put(0, 0, 128, 0, 0);      // v = 0.5: 10 - 17.5
    put(1, 2, 255, 255, 255);  // uncovered: a pit just above -25
    put(1, 1, 0, 128, 0);      // v = 1/512
    game::CFieldBase::StageHeightMap map;
    // The scales are pixels per unit: 3 pixels over 30 and 2 pixels over 20 both give 0.1.
    game::CFieldBase::ReadHeightPixels(map, pixels.data(), width, height, pitch, 30.0f, 20.0f);
    EXPECT_EQ(3u, map.width);
    EXPECT_EQ(2u, map.height);
    EXPECT_FLOAT_EQ(0.1f, map.scaleX);
    EXPECT_FLOAT_EQ(0.1f, map.scaleZ);
    ASSERT_EQ(6u, map.heights.size());
    // The expected values fit height = 10 - 35 v with v = red / 256 + green / 65536. Red 128 gives
    // -7.5, black gives 10, and white gives 10 - 35 * 65535 / 65536, just above -25.
    EXPECT_FLOAT_EQ(-7.5f, map.heights[1 * width + 0]);  // image row 0 is grid row 1 (+z)
    EXPECT_FLOAT_EQ(10.0f, map.heights[1 * width + 1]);
    EXPECT_FLOAT_EQ(10.0f - (1.0f / 512.0f) * 35.0f, map.heights[0 * width + 1]);
    EXPECT_GT(map.heights[0 * width + 2], -25.0f);
    EXPECT_LT(map.heights[0 * width + 2], -24.99f);
}

// The map spans the outer 64 x 32, so column = x + 32 and row = z + 16, truncated. For example
// (31.9, 15.9) gives column 63 and row 31, so 63 + 3100.
TEST(FieldHeightMapLookup, CellsBordersAndOutside) {
    MemoryLoader loader;
    loader.files["param.txt"] = kSizes;  // outer 64 x 32, inner 20 x 10
    game::field02::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    // 64 x 32 cells of one unit; cell (i, j) holds i + 100 j.
    gmlib::smart_ptr<game::CFieldBase::StageHeightMap> map(new game::CFieldBase::StageHeightMap());
    map->width = 64;
    map->height = 32;
    map->scaleX = 1.0f;
    map->scaleZ = 1.0f;
    for (std::uint32_t j = 0; j < 32; ++j)
        for (std::uint32_t i = 0; i < 64; ++i) map->heights.push_back(static_cast<float>(i + 100 * j));
    // Before a map is set, every lookup gives 100.
    EXPECT_FLOAT_EQ(100.0f, field.LookupHeightMap(0, 0));  // no map yet
    field.SetHeightMap(map);
    const struct {
        float x, z, lookup, floor;
    } cases[] = {
        {-31.5f, -15.5f, 0.0f, 0.0f},
        {-30.001f, -15.5f, 1.0f, 1.0f},  // just below a cell boundary: the lower cell
        {-30.0f, -15.5f, 2.0f, 2.0f},
        {31.9f, 15.9f, 63 + 3100.0f, 63 + 3100.0f},
        {-32.5f, 0, 1600.0f, 100.0f},  // column -0.5 truncates to 0; the floor query calls it outside
        {32.0f, 0, 100.0f, 100.0f},    // column 64
        {-33.5f, 0, 100.0f, 100.0f},
        {10.0f, 5.0f, 42 + 2100.0f, 0.0f},  // the inner border is flat floor
        {10.5f, 0, 42 + 1600.0f, 42 + 1600.0f},
        {std::nanf(""), 0, 100.0f, 0.0f},
    };
    // NaN is checked against the raw lookup only; its floor height is not asked for.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.lookup, field.LookupHeightMap(c.x, c.z)) << c.x << ", " << c.z;
        if (!std::isnan(c.x)) {
            EXPECT_FLOAT_EQ(c.floor, field.GetFloorHeight(dxlib::Vector3(c.x, 0, c.z))) << c.x << ", " << c.z;
        }
    }
}

// MakeFieldProp on a position alone gives a pure translation, radius 10 and culling on.
TEST(FieldProps, WorldIsScaleThenRollPitchYawThenTranslation) {
    const game::FieldProp plain = game::MakeFieldProp({.mesh = {}, .position = {5, 6, 7}});
    const dxlib::Matrix translation(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
    // The 16 floats are compared through a pointer to _11, which relies on the matrix members
    // being laid out one after another.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&translation._11)[i], (&plain.world._11)[i]) << i;
    EXPECT_FLOAT_EQ(10.0f, plain.radius);
    EXPECT_TRUE(plain.cull);

    // About pi / 2 as a float: a quarter turn.
    const float half = 1.5707964f;
    const struct {
        float sx, rx, ry, rz;
        dxlib::Vector3 expected;  // where (1, 0, 0) goes, before the translation (5, 0, 0)
    } cases[] = {
        {1, 0, half, 0, {0, 0, -1}},    // yaw
        {1, 0, half, half, {0, 1, 0}},  // rolled about z first, then turned about y
        {1, half, 0, half, {0, 0, 1}},  // rolled, then pitched about x
        {2, 0, half, 0, {0, 0, -2}},    // scaled before turning
    };
    for (const auto& c : cases) {
        const game::FieldProp prop = game::MakeFieldProp({.mesh = {},
                                                          .scale = {c.sx, c.sx, c.sx},
                                                          .rotation = {c.rx, c.ry, c.rz},
                                                          .position = {5, 0, 0},
                                                          .radius = 1.0f,
                                                          .cull = false});
        const dxlib::Vector3 point(1, 0, 0);
        dxlib::Vector3 out;
        // TransformCoord treats the point as a row vector with w = 1, so the translation (5, 0, 0)
        // is added after scale and rotation.
        dxlib::Vec3TransformCoord(&out, &point, &prop.world);
        EXPECT_NEAR(5 + c.expected.x, out.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, out.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, out.z, 1e-5f);
    }
}

// The expected values fit an offset of frame * speed wrapped into [-75, 75). At 0.5, 450 frames
// make 225, and taking off 150 gives 75, which wraps to -75.
TEST(Field00Scroll, WrapsIntoItsRangeAndEndsOnBadSpeeds) {
    const struct {
        const char* speed;
        int frames;
        float expected;
    } cases[] = {
        {"0.5f", 0, 0.0f},
        {"0.5f", 149, 74.5f},
        {"0.5f", 150, -75.0f},  // 75 wraps
        {"0.5f", 450, -75.0f},
        {"-1.0f", 100, -100.0f},                          // a negative offset is left as it is
        {"1000000000000000000000000000000.0f", 1, 0.0f},  // would never wrap by subtraction
        {"0.0f", 10, 0.0f},
    };
    for (const auto& c : cases) {
        MemoryLoader loader;
        loader.files["param.txt"] = std::string(kSizes) + "scroll_tcvjosoa " + c.speed + "\n";
        game::field00::CField field;
        ASSERT_EQ(0, field.LoadParam(&loader));
        for (int i = 0; i < c.frames; ++i) field.Step();
        const float s = field.ScrollOffset();
        // At this speed only the range is checked, since the exact value after wrapping is not
        // fixed by the test.
        if (std::string(c.speed) == "1000000000000000000000000000000.0f") {
            EXPECT_GE(s, -75.0f);
            EXPECT_LT(s, 75.0f);
        } else {
            EXPECT_FLOAT_EQ(c.expected, s) << c.speed << " at " << c.frames;
        }
    }
}

// Reset alone places the five boxes of list A; list B stays empty on this stage.
TEST(Field00Props, FiveBoxesAroundTheCentre) {
    game::field00::CField field;
    field.Reset();
    ASSERT_EQ(5u, field.GetPropsA().size());
    EXPECT_TRUE(field.GetPropsB().empty());
    const float expected[5][3] = {{0, 0, 0}, {0, 0, 14}, {0, 0, -14}, {14, 0, 0}, {-14, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const dxlib::Matrix& world = field.GetPropsA()[i].world;
        EXPECT_FLOAT_EQ(expected[i][0], world._41);
        EXPECT_FLOAT_EQ(expected[i][2], world._43);
        EXPECT_FLOAT_EQ(10.0f, field.GetPropsA()[i].radius);
    }
    // The boxes on the z axis are turned a quarter about y.
    EXPECT_NEAR(0.0f, field.GetPropsA()[1].world._11, 1e-6f);
}

// Stage 01 puts its eight containers in list A and its aircraft and cars in list B. Container 0 is
// scaled 2.4 in x and 1.3 in y, and the sky is turned 45 degrees about y.
TEST(Field01Props, ContainersAircraftCarsAndSky) {
    std::unique_ptr<game::field01::CField> field(fieldtest::LoadedField<game::field01::CField>(1));
    EXPECT_EQ(8u, field->GetPropsA().size());
    ASSERT_EQ(5u, field->GetPropsB().size());  // three aircraft, two cars
    EXPECT_FLOAT_EQ(-30.0f, field->GetPropsB()[0].world._41);
    EXPECT_FLOAT_EQ(29.0f, field->GetPropsB()[3].world._41);
    EXPECT_FLOAT_EQ(2.4f, field->GetPropsA()[0].world._11);
    EXPECT_FLOAT_EQ(1.3f, field->GetPropsA()[0].world._22);
    dxlib::Matrix yaw;
    // 0.017453293 is pi / 180, taking 45 degrees to radians.
    dxlib::MatrixRotationYawPitchRoll(&yaw, 45.0f * 0.017453293f, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&yaw._11)[i], (&field->GetSkyWorld()._11)[i]) << i;
}

// Props are placed only as far as every array describing them reaches. Aircraft arrays of 3, 2, 3
// and 3 entries place 2 aircraft, and cars without every array place none.
TEST(Field01Props, ShortArraysPlaceOnlyWhatTheyDescribe) {
    const struct {
        const char* text;
        std::size_t props;
    } cases[] = {
        {"", 0},  // no arrays: no aircraft, no cars, still eight containers
        {"aircraft_x_ckzfsfd 1.0f, 2.0f, 3.0f\naircraft_y_pfilxvw 0.0f, 0.0f\naircraft_z_jdbrtlfa 0.0f, "
         "0.0f, "
         "0.0f\naircraft_yaw_ukxyftb 0.0f, 0.0f, 0.0f\n",
         2},
        {"car_x_nvhcvrc 1.0f\ncar_y_athlzxf 0.0f\ncar_z_kivpnuca 0.0f\n", 0},
        {"sky_lyhpegwa 10.0f, 20.0f\n", 0},
    };
    for (const auto& c : cases) {
        MemoryLoader loader;
        loader.files["param.txt"] = std::string(kSizes) + c.text;
        game::field01::CField field;
        ASSERT_EQ(0, field.LoadParam(&loader));  // ends with a Reset
        EXPECT_EQ(8u, field.GetPropsA().size());
        EXPECT_EQ(c.props, field.GetPropsB().size()) << c.text;
        // _11 stays 1 in every case: neither a missing sky entry nor this two-number one turns the
        // sky.
        EXPECT_FLOAT_EQ(1.0f, field.GetSkyWorld()._11) << c.text;
    }
}

}  // namespace
