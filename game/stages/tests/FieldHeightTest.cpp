// Height queries of each stage from its checked-in parameters, as tables of points and answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field03.h"
#include "game/stages/Field04.h"
#include "game/stages/Field05.h"
#include "game/stages/Field06.h"
#include "game/stages/Field07.h"
#include "game/stages/tests/FieldTestSupport.h"

namespace {

using fieldtest::FlatMap;
using fieldtest::LoadedField;

// The marker every height-map cell holds in these tables.
constexpr float kMap = 7.5f;

// One probe: a point (x, z) on the ground, the radius r of the body standing there, and the height
// the query must answer.
struct HeightCase {
    float x, z, r;
    float height;
};

// Sends every case through GetHeight2 when second is true, otherwise through GetHeight, with y
// fixed at 0. EXPECT_FLOAT_EQ allows a few units in the last place, and the failure message names
// the query and the case.
void ExpectHeights(const game::CFieldBase& field, const std::vector<HeightCase>& cases, bool second) {
    for (const HeightCase& c : cases) {
        const dxlib::Vector3 position(c.x, 0.0f, c.z);
        const float got = second ? field.GetHeight2(position, c.r) : field.GetHeight(position, c.r);
        EXPECT_FLOAT_EQ(c.height, got)
            << (second ? "GetHeight2" : "GetHeight") << " at (" << c.x << ", " << c.z << ") r " << c.r;
    }
}

// In GetHeight, 100 marks a point beyond the wall. On this hexagon (0, 27.5) still counts as
// inside while (23.9, 0) is already out, and a radius of 1 moves the limit inward, so (0, 26.6) is
// out.
TEST(Field00Height, HexagonAndBoxes) {
    std::unique_ptr<game::field00::CField> field(LoadedField<game::field00::CField>(0));
    // Every map cell holds kMap, so an answer of 7.5 can only come from the height map.
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {0, 0, 0, 1.3f},        // centre box
                      {0.9f, 0.9f, 0, 1.3f},  // its corner, inclusive
                      {0.95f, 0, 0, 0.0f},
                      {14, 0, 0, 0.6f},
                      {-14, 0, 0, 0.6f},
                      {13, 2, 0, 0.6f},
                      {15.05f, 0, 0, 0.0f},
                      {0, 14, 0, 1.3f},
                      {0, -14, 0, 1.3f},
                      {1.8f, 13.1f, 0, 1.3f},
                      {0, 20, 0, 0.0f},
                      {0, 27.5f, 0, 0.0f},    // the corner of the hexagon is inside
                      {23.9f, 0, 0, 100.0f},  // beyond the flat side
                      {0, 26.6f, 1, 100.0f},  // a body of radius 1 meets the wall sooner
                      {0, 1.9f, 1, 1.3f},
                      {22, 0, 0, 0.0f},
                  },
                  false);
    // GetHeight2 keeps the boxes and answers 0 inside a hexagon of corner 25. It reads the map
    // from there out to 32 in x or z and answers 100 on that outer border.
    ExpectHeights(*field,
                  {
                      {0, 0, 0, 1.3f},
                      {14, 0, 0, 0.6f},
                      {0, 24, 0, 0.0f},  // inside the hexagon of corner 25
                      {0, 26, 0, kMap},  // outside it: the height map, though GetHeight says 0
                      {22, 0, 0, kMap},
                      {31.9f, 0, 0, kMap},
                      {32, 0, 0, 100.0f},  // the outer border is outside
                      {0, -32, 0, 100.0f},
                  },
                  true);
}

// Containers stand 1.3 high. The inner border is inclusive at x 20 and z 18, and GetHeight shrinks
// it by the radius: at r 0.5, x 19.5 reaches exactly 20 and is inside, while 19.6 reaches 20.1 and
// is out.
TEST(Field01Height, DeckAndContainers) {
    std::unique_ptr<game::field01::CField> field(LoadedField<game::field01::CField>(1));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {0, 5.5f, 0, 1.3f},  // between containers 1 and 2
                      {-2.4f, 5.5f, 0, 1.3f},
                      {-2.5f, 5.5f, 0, 0.0f},
                      {0, 6.9f, 0.5f, 1.3f},
                      {-15.5f, 13.7f, 0, 1.3f},
                      {15.5f, -16.1f, 0, 1.3f},
                      {10, 10, 0, 0.0f},
                      {20, 0, 0, 0.0f},  // inner border, inclusive
                      {20.01f, 0, 0, 100.0f},
                      {0, 18, 0, 0.0f},
                      {0, 18.1f, 0, 100.0f},
                      {19.5f, 0, 0.5f, 0.0f},
                      {19.6f, 0, 0.5f, 100.0f},
                  },
                  false);
    // GetHeight2 leaves 19.6 at r 0.5 on the floor, reads the map between the inner border and x
    // 40, and answers 100 at 40.
    ExpectHeights(*field,
                  {
                      {0, 5.5f, 0, 1.3f},
                      {19.6f, 0, 0.5f, 0.0f},  // the inner rectangle is not reduced by the radius
                      {25, 0, 0, kMap},
                      {0, 18.5f, 0, kMap},
                      {39.9f, 0, 0, kMap},
                      {40, 0, 0, 100.0f},
                  },
                  true);
}

// Poles are 3 high at (±10, ±10), with edges 1 from the centre, inclusive. At (11.5, 10) a body of
// radius 0.5 reaches the edge at 11 and stands on the pole. The border is 20, so 19.6 plus 0.5 is
// out; GetHeight2's outer border is 35.
TEST(Field02Height, CourtAndPoles) {
    std::unique_ptr<game::field02::CField> field(LoadedField<game::field02::CField>(2));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {10, 10, 0, 3.0f},
                      {11, 10, 0, 3.0f},  // edge inclusive
                      {11.5f, 10, 0, 0.0f},
                      {11.5f, 10, 0.5f, 3.0f},
                      {-10, -10, 0, 3.0f},
                      {-10, 10, 0, 3.0f},
                      {0, 0, 0, 0.0f},
                      {20, 0, 0, 0.0f},
                      {20.1f, 0, 0, 100.0f},
                      {19.6f, 0, 0.5f, 100.0f},
                  },
                  false);
    ExpectHeights(*field,
                  {
                      {10, 10, 0, 3.0f},
                      {20, 0, 0, 0.0f},
                      {25, 10, 0, kMap},
                      {34.9f, 0, 0, kMap},
                      {35, 0, 0, 100.0f},
                  },
                  true);
}

TEST(Field02Height, ZeroOffsetPutsEveryPoleAtTheOrigin) {
    // The parameters come from memory rather than from the stage's checked-in files.
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] =
        "inner_width_izgcpma 40.0f\ninner_depth_mnnhdeb 40.0f\npole_offset_eybalpj 0.0f\npole_size_uqqtspu "
        "2.0f, 3.0f, "
        "2.0f\n";
    game::field02::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    // With a zero offset, all four poles overlap at the origin: (0, 0) answers 3, and (5, 5) is
    // bare floor.
    EXPECT_FLOAT_EQ(3.0f, field.GetHeight(dxlib::Vector3(0, 0, 0), 0));
    EXPECT_FLOAT_EQ(0.0f, field.GetHeight(dxlib::Vector3(5, 0, 5), 0));
    ASSERT_EQ(4u, field.GetPropsA().size());
    // _41 is the x of each pole's translation.
    for (const game::FieldProp& pole : field.GetPropsA()) EXPECT_FLOAT_EQ(0.0f, pole.world._41);
}

// After Reset each block answers 0.5, and its edge lies between x 10.2 and 10.3. GetHeight gives
// 100 outside the octagon, whose corner on the z axis is at 23.5; at r 0.6, z 23.0 is already out.
TEST(Field04Height, OctagonBlocksAndVoid) {
    std::unique_ptr<game::field04::CField> field(LoadedField<game::field04::CField>(4));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {9.2f, 9.2f, 0, 0.5f},  // every block is 0.5 high right after Reset
                      {-9.2f, 9.2f, 0, 0.5f},
                      {10.2f, 9.2f, 0, 0.5f},
                      {10.3f, 9.2f, 0, 0.0f},
                      {0, 0, 0, 0.0f},
                      {0, 23.5f, 0, 0.0f},  // a corner
                      {17, 17, 0, 100.0f},
                      {0, 23.6f, 0, 100.0f},
                      {0, 23.0f, 0.6f, 100.0f},
                  },
                  false);
    // GetHeight2 adds a rim band of 0.18 just past z 23. It answers -100 in the void out to the
    // outer border at 30, and 100 on that border.
    ExpectHeights(*field,
                  {
                      {9.2f, 9.2f, 0, 0.5f},
                      {0, 22.9f, 0, 0.0f},
                      {0, 23.2f, 0, 0.18f},    // the rim band
                      {0, 23.6f, 0, -100.0f},  // the void, where GetHeight answers 100
                      {17, 17, 0, -100.0f},
                      {29.9f, 29.9f, 0, -100.0f},
                      {30, 0, 0, 100.0f},
                  },
                  true);
    // The floor query still reads the map outside the inner rectangle.
    EXPECT_FLOAT_EQ(kMap, field->GetFloorHeight(dxlib::Vector3(0, 0, 23.6f)));
}

// Heights are read after Update. Right after loading, both tested blocks answer 1.0. After 150
// steps the pair at (9.2, 9.2) and (-9.2, -9.2) stands at 2.0 and the other pair has sunk to 0.05.
TEST(Field04Height, BlocksRiseAndSinkInTurn) {
    std::unique_ptr<game::field04::CField> field(LoadedField<game::field04::CField>(4));
    const dxlib::Vector3 first(9.2f, 0, 9.2f);
    const dxlib::Vector3 second(9.2f, 0, -9.2f);
    field->Update();
    EXPECT_FLOAT_EQ(1.0f, field->GetHeight(first, 0));
    EXPECT_FLOAT_EQ(1.0f, field->GetHeight(second, 0));
    for (int i = 0; i < 150; ++i) field->Step();
    field->Update();
    EXPECT_FLOAT_EQ(2.0f, field->GetHeight(first, 0));
    EXPECT_FLOAT_EQ(2.0f, field->GetHeight(dxlib::Vector3(-9.2f, 0, -9.2f), 0));
    EXPECT_FLOAT_EQ(0.05f, field->GetHeight(second, 0));
    EXPECT_FLOAT_EQ(0.05f, field->GetHeight(dxlib::Vector3(-9.2f, 0, 9.2f), 0));
    ASSERT_EQ(4u, field->GetPropsA().size());
    // The props' y scale _22 follows the block heights: prop 0 is at 2.0 and prop 2 at 0.05.
    EXPECT_FLOAT_EQ(2.0f, field->GetPropsA()[0].world._22);
    EXPECT_FLOAT_EQ(0.05f, field->GetPropsA()[2].world._22);
}

// A stage that was never loaded or reset has no blocks: Update leaves the floor at 0 and the prop
// list empty.
TEST(Field04Height, NoBlocksBeforeTheFirstReset) {
    game::field04::CField field;
    field.Update();
    EXPECT_FLOAT_EQ(0.0f, field.GetHeight(dxlib::Vector3(9.2f, 0, 9.2f), 0));
    EXPECT_TRUE(field.GetPropsA().empty());
}

// The terrace top is 1.0, and the ramps repeat through the origin, so (-5, 12) answers the same 0
// as (5, -12). Stones are 1.3 high, with edges 1.5 from the centre, inclusive, and a radius widens
// them. The wall edge at 20 is inclusive, and r 1 pulls it in to 19.
TEST(Field03Height, TerraceRampsStonesAndWalls) {
    std::unique_ptr<game::field03::CField> field(LoadedField<game::field03::CField>(3));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {0, 0, 0, 1.0f},      // the terrace top
                      {5, -12, 0, 0.0f},    // below the ramp on the -z side
                      {5, -7.5f, 0, 0.5f},  // half way up it
                      {-5, 12, 0, 0.0f},    // the same point folded through the origin
                      {3, 12, 0, 0.0f},     // beyond the band, away from the wing
                      {12, 12, 0, 0.4f},    // the wing's side ramp
                      {12, 7, 0, 0.6f},     // the higher of the two ramps
                      {17.5f, 12.5f, 0, 1.0f},  {-17.5f, -12.5f, 0, 1.0f},
                      {-1.5f, -15, 0, 1.3f},  // stone 0
                      {0, -15, 0, 1.3f},      // its edge 1.5 from the centre, inclusive
                      {0.01f, -15, 0, 0.0f},    {0.5f, -15, 0.5f, 1.3f},  // the radius widens the stone
                      {15.5f, -12.5f, 0, 1.3f}, {-15.5f, 12.5f, 0, 1.3f},
                      {20, 0, 0, 1.0f},  // the wall's edge is inside
                      {20.01f, 0, 0, 100.0f},   {19, 0, 1, 1.0f},
                      {19.01f, 0, 1, 100.0f},   {0, -20.5f, 0, 100.0f},
                  },
                  false);
    // GetHeight2 does not inset by the radius. It reads the map beyond 20 up to the outer border
    // at 50.
    ExpectHeights(*field,
                  {
                      {0, 0, 0, 1.0f},
                      {19.9f, 0, 0.5f, 1.0f},  // no inset by the radius
                      {0.5f, -15, 0.5f, 1.3f},
                      {20.01f, 0, 0, kMap},
                      {49.9f, 0, 0, kMap},
                      {50, 0, 0, 100.0f},  // the outer border is outside
                      {0, -50, 0, 100.0f},
                  },
                  true);
    // The floor has no stones.
    EXPECT_FLOAT_EQ(0.0f, field->GetFloorHeight(dxlib::Vector3(-1.5f, 0, -15)));
    // GetFloorHeight still follows the ramp, reads the map beyond the wall and answers 100 on the
    // outer border at 50.
    EXPECT_FLOAT_EQ(0.5f, field->GetFloorHeight(dxlib::Vector3(5, 0, -7.5f)));
    EXPECT_FLOAT_EQ(kMap, field->GetFloorHeight(dxlib::Vector3(25, 0, 0)));
    EXPECT_FLOAT_EQ(100.0f, field->GetFloorHeight(dxlib::Vector3(50, 0, 0)));
}

// Reset builds four stones in list A and seven props in list B. The gate comes first, at y 0.2 and
// z -40, with radius 30 and culling off; the last prop is at (-12, 46) with culling on.
TEST(Field03Props, ResetRebuildsStonesGateAndLanterns) {
    std::unique_ptr<game::field03::CField> field(LoadedField<game::field03::CField>(3));
    field->Reset();
    ASSERT_EQ(4u, field->GetPropsA().size());
    ASSERT_EQ(7u, field->GetPropsB().size());
    EXPECT_FLOAT_EQ(15.5f, field->GetPropsA()[3].world._41);
    const game::FieldProp& gate = field->GetPropsB()[0];
    EXPECT_FLOAT_EQ(0.2f, gate.world._42);
    EXPECT_FLOAT_EQ(-40.0f, gate.world._43);
    EXPECT_FLOAT_EQ(30.0f, gate.radius);
    EXPECT_FALSE(gate.cull);
    EXPECT_FLOAT_EQ(-12.0f, field->GetPropsB()[6].world._41);
    EXPECT_FLOAT_EQ(46.0f, field->GetPropsB()[6].world._43);
    EXPECT_TRUE(field->GetPropsB()[6].cull);
}

TEST(Field05Height, RaisedHalfRampAndCrates) {
    std::unique_ptr<game::field05::CField> field(LoadedField<game::field05::CField>(5));
    field->SetHeightMap(FlatMap(*field, kMap));
    // The expected values fit a ramp of 0.5 - 0.1 z between z 5 and -5. At z -5.4 that gives 0.5 +
    // 0.54 = 1.04, above the raised half's flat 1.0. Crates add to the floor under them: the long
    // crate is 1.2 on the low half and 1.0 + 1.2 = 2.2 on the raised half, and the small ones are
    // 1.3 and 2.3.
    ExpectHeights(*field,
                  {
                      {0, 10, 0.5f, 0.0f},      // the low half
                      {0, 0, 0.5f, 0.5f},       // the ramp
                      {0, -5, 0.5f, 1.0f},      // its top
                      {0, -5.4f, 0.5f, 1.04f},  // the ramp formula still applies next to the raised half
                      {0, -15, 0.5f, 1.0f},     // the raised half
                      {0, -24.5f, 0.5f, 1.0f},
                      {0, -24.6f, 0.5f, 100.0f},
                      {0, 24.5f, 0.5f, 0.0f},
                      {0, 24.6f, 0.5f, 100.0f},
                      {19.5f, 0, 0.5f, 0.5f},
                      {19.6f, 0, 0.5f, 100.0f},  // the fixed wall, whatever the inner size
                      {-12, 11.5f, 0.5f, 1.2f},  // between the long crate's two squares
                      {12, -11.5f, 0.5f, 2.2f},  // the long crate on the raised half
                      {-8, -11, 0.5f, 2.3f},     // the small crate there
                      {8, 11, 0.5f, 1.3f},
                      {-8, -13.1f, 0.5f, 1.0f},
                  },
                  false);
    // Within the inner rectangle GetHeight2 ignores the fixed wall, so (19.8, 0) answers 0 where
    // GetHeight answers 100 from 19.6. It reads the map out to 30 and answers 100 from there.
    ExpectHeights(*field,
                  {
                      {0, 0, 0.5f, 0.5f},
                      {19.8f, 0, 0.5f, 0.0f},  // beside the wall inside the inner rectangle: 0
                      {0, 24.8f, 0.5f, 0.0f},
                      {0, -24.8f, 0.5f, 1.0f},
                      {-12, 11.5f, 0.5f, 1.2f},
                      {25, 0, 0, kMap},
                      {0, 25.2f, 0.5f, kMap},
                      {29.9f, 0, 0, kMap},
                      {30, 0, 0, 100.0f},
                      {0, 40, 0, 100.0f},
                  },
                  true);
    // GetFloorHeight follows the same ramp: 1.0 at z -5 and 0.9 at z -4.
    EXPECT_FLOAT_EQ(1.0f, field->GetFloorHeight(dxlib::Vector3(0, 0, -5)));
    EXPECT_FLOAT_EQ(0.9f, field->GetFloorHeight(dxlib::Vector3(0, 0, -4)));
    EXPECT_FLOAT_EQ(0.0f, field->GetFloorHeight(dxlib::Vector3(-12, 0, 11.5f)));  // no crates
    EXPECT_FLOAT_EQ(kMap, field->GetFloorHeight(dxlib::Vector3(25, 0, 0)));
}

TEST(Field05Scroll, LandscapeWrapsEveryThousandUnits) {
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] = "scroll_tcvjosoa 0.25f\nfar_offset_fegiaze 5.0f\n";
    game::field05::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    // A short offset array reads 0 for what it lacks.
    EXPECT_FLOAT_EQ(5.0f, field.GetFarWorld()._41);
    EXPECT_FLOAT_EQ(0.0f, field.GetFarWorld()._42);
    EXPECT_FLOAT_EQ(0.0f, field.GetFarWorld()._43);
    // At 0.25 per step, 3999 steps give 999.75, and the 4000th step reaches 1000, which wraps to
    // 0.
    for (int i = 0; i < 3999; ++i) field.Step();
    EXPECT_FLOAT_EQ(999.75f, field.ScrollOffset());
    field.Step();
    EXPECT_FLOAT_EQ(0.0f, field.ScrollOffset());
    // A huge speed is reduced in one step instead of looping.
    loader.files["param.txt"] = "scroll_tcvjosoa 123456792.0f\n";
    ASSERT_EQ(0, field.LoadParam(&loader));
    // Whatever the speed, one Step must leave the offset in [0, 1000).
    field.Step();
    const float s = field.ScrollOffset();
    EXPECT_TRUE(s >= 0.0f && s < 1000.0f) << s;
}

// Crates are 1.1, 1.7 and 0.5 high, plus an L of 1.1 whose open quarter at (-12, -12) is floor.
// The walls are inclusive at x 20 and z 22, and a radius widens a crate.
TEST(Field06Height, CratesOfFourKinds) {
    std::unique_ptr<game::field06::CField> field(LoadedField<game::field06::CField>(6));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {-16, 14, 0, 1.1f},
                      {-8, 14, 0, 1.1f},
                      {12, 19, 0, 1.7f},
                      {12, -19, 0, 1.7f},
                      {13, 0, 0, 0.5f},
                      {-14, -14, 0, 1.1f},
                      {-12, -12, 0, 0.0f},  // the open quarter of the L
                      {-12, -14, 0, 1.1f},
                      {0, 0, 0, 0.0f},
                      {-17.5f, 15.5f, 1, 1.1f},  // the radius widens the crate
                      {20, 0, 0, 0.0f},
                      {20.1f, 0, 0, 100.0f},
                      {0, 22, 0, 0.0f},
                      {0, 22.1f, 0, 100.0f},
                  },
                  false);
    // GetHeight2 keeps (20, 0) at r 1 on the floor, reads the map from just past 20 and answers
    // 100 at its border, 40.
    ExpectHeights(*field,
                  {
                      {-16, 14, 0, 1.1f},
                      {20, 0, 1, 0.0f},
                      {20.5f, 0, 0, kMap},
                      {39.9f, 0, 0, kMap},
                      {40, 0, 0, 100.0f},
                  },
                  true);
    // Reset puts six props in list A and none in list B.
    field->Reset();
    EXPECT_EQ(6u, field->GetPropsA().size());
    EXPECT_TRUE(field->GetPropsB().empty());
}

TEST(Field06Water, FlowAndRiseFollowTheFrame) {
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] = "flow_period_vwkjyyi 60.0f\nrise_period_mibxzcba 240.0f\n";
    game::field06::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    field.Reset();
    EXPECT_FLOAT_EQ(0.0f, field.WaterFlow());
    EXPECT_NEAR(0.0f, field.WaterRise(), 1e-7f);
    for (int i = 0; i < 30; ++i) field.Step();
    // With a flow period of 60, 30 steps give exactly 30/59, and 60 steps bring the flow back to
    // 0.
    EXPECT_FLOAT_EQ(30.0f / 59.0f, field.WaterFlow());
    for (int i = 30; i < 60; ++i) field.Step();
    EXPECT_FLOAT_EQ(0.0f, field.WaterFlow());
    for (int i = 60; i < 120; ++i) field.Step();
    // With a rise period of 240, the rise starts near 0, is just below 1 after 120 steps and is
    // back near 0 after 239.
    EXPECT_GT(field.WaterRise(), 0.9999f);
    EXPECT_LT(field.WaterRise(), 1.0f);
    for (int i = 120; i < 239; ++i) field.Step();
    EXPECT_NEAR(0.0f, field.WaterRise(), 1e-6f);
    // Periods below two frames keep the water still rather than divide by zero.
    for (const char* periods : {"flow_period_vwkjyyi 0.0f\nrise_period_mibxzcba 0.5f\n",
                                "flow_period_vwkjyyi 1.0f\nrise_period_mibxzcba 1.0f\n", ""}) {
        loader.files["param.txt"] = std::string(periods) + "inner_width_izgcpma 40.0f\n";
        // After each reload with these periods, both values read 0, even though 239 steps have
        // already passed.
        ASSERT_EQ(0, field.LoadParam(&loader));
        EXPECT_FLOAT_EQ(0.0f, field.WaterFlow()) << periods;
        EXPECT_NEAR(0.0f, field.WaterRise(), 1e-7f) << periods;
    }
}

// Containers are 1.3 high. At r 0.5, (-8, 0) reaches both containers near z ±1.5. At (-12, 15) a
// body 3.0 from the container centre at -15 stays on the floor, while at 2.0 away it stands on
// top. The border at 20 shrinks by the radius.
TEST(Field07Height, ContainersAndWalls) {
    std::unique_ptr<game::field07::CField> field(LoadedField<game::field07::CField>(7));
    field->SetHeightMap(FlatMap(*field, kMap));
    ExpectHeights(*field,
                  {
                      {-15, 15, 0.5f, 1.3f},
                      {-8, 0, 0.5f, 1.3f},  // reaches both containers at z = +-1.5
                      {8, -1.5f, 0, 1.3f},
                      {0, 0, 0.5f, 0.0f},
                      {-12, 15, 0.5f, 0.0f},  // 3.0 from the container's centre
                      {-13, 15, 0.5f, 1.3f},
                      {20, 0, 0, 0.0f},
                      {19.6f, 0, 0.5f, 100.0f},
                  },
                  false);
    ExpectHeights(*field,
                  {
                      {-15, 15, 0.5f, 1.3f},
                      {19.6f, 0, 0.5f, 0.0f},
                      {25, 0, 0, kMap},
                      {40, 0, 0, 100.0f},
                  },
                  true);
    // GetFloorHeight ignores the containers.
    EXPECT_FLOAT_EQ(0.0f, field->GetFloorHeight(dxlib::Vector3(-15, 0, 15)));
}

TEST(Field07Lamps, PulseAndPlacement) {
    std::unique_ptr<game::field07::CField> field(LoadedField<game::field07::CField>(7));
    field->Reset();
    // Reset gives eight props in list A and five lamp worlds.
    EXPECT_EQ(8u, field->GetPropsA().size());
    ASSERT_EQ(5u, field->GetLampWorlds().size());
    // Scale 4, then the lamp's place, then the far layer's offset (0, -10, 0).
    const dxlib::Matrix& lamp = field->GetLampWorlds()[0];
    EXPECT_FLOAT_EQ(4.0f, lamp._11);
    EXPECT_FLOAT_EQ(-150.0f, lamp._41);
    EXPECT_FLOAT_EQ(30.0f, lamp._42);
    EXPECT_FLOAT_EQ(300.0f, lamp._43);
    // Lamps pulse ten frames apart: lamp 0 starts at 127 and lamp 3, thirty frames ahead, at 254.
    // Thirty steps then bring lamp 0 to 254.
    EXPECT_EQ(127, field->LampLevel(0));
    EXPECT_EQ(254, field->LampLevel(3));  // ten frames further on per lamp
    for (int i = 0; i < 30; ++i) field->Step();
    EXPECT_EQ(254, field->LampLevel(0));
    int highest = 0;
    // Over 120 more steps lamp 0 peaks at 254.
    for (int i = 0; i < 120; ++i, field->Step()) highest = std::max(highest, field->LampLevel(0));
    EXPECT_EQ(254, highest);  // never 255

    // Lamp arrays of unequal length make only the lamps that all three place.
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] =
        "lamp_x_krpubha 1.0f, 2.0f, 3.0f\nlamp_y_hlvvolb 1.0f, 2.0f\nlamp_z_zdawmdr 1.0f, 2.0f, 3.0f\n";
    ASSERT_EQ(0, field->LoadParam(&loader));
    // x and z place three lamps but y only two, so there are two lamps.
    EXPECT_EQ(2u, field->GetLampWorlds().size());
    loader.files["param.txt"] = "inner_width_izgcpma 40.0f\n";
    ASSERT_EQ(0, field->LoadParam(&loader));
    // Without any lamp arrays, there are no lamps.
    EXPECT_TRUE(field->GetLampWorlds().empty());
}

}  // namespace
