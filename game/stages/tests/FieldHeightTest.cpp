// Height queries of each stage from its checked-in parameters, as tables of points and answers.
#include <gtest/gtest.h>

#include <memory>

#include "game/stages/Field00.h"
#include "game/stages/Field01.h"
#include "game/stages/Field02.h"
#include "game/stages/Field04.h"
#include "game/stages/tests/FieldTestSupport.h"

namespace {

using fieldtest::FlatMap;
using fieldtest::LoadedField;

// The marker every height-map cell holds in these tables.
constexpr float kMap = 7.5f;

struct HeightCase {
    float x, z, r;
    float height;
};

void ExpectHeights(const game::CFieldBase& field, const std::vector<HeightCase>& cases, bool second) {
    for (const HeightCase& c : cases) {
        const dxlib::Vector3 position(c.x, 0.0f, c.z);
        const float got = second ? field.GetHeight2(position, c.r) : field.GetHeight(position, c.r);
        EXPECT_FLOAT_EQ(c.height, got)
            << (second ? "GetHeight2" : "GetHeight") << " at (" << c.x << ", " << c.z << ") r " << c.r;
    }
}

TEST(Field00Height, HexagonAndBoxes) {
    std::unique_ptr<game::field00::CField> field(LoadedField<game::field00::CField>(0));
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
    fieldtest::MemoryLoader loader;
    loader.files["param.txt"] =
        "inner_width_izgcpma 40.0f\ninner_depth_mnnhdeb 40.0f\npole_offset_eybalpj 0.0f\npole_size_uqqtspu "
        "2.0f, 3.0f, "
        "2.0f\n";
    game::field02::CField field;
    ASSERT_EQ(0, field.LoadParam(&loader));
    EXPECT_FLOAT_EQ(3.0f, field.GetHeight(dxlib::Vector3(0, 0, 0), 0));
    EXPECT_FLOAT_EQ(0.0f, field.GetHeight(dxlib::Vector3(5, 0, 5), 0));
    ASSERT_EQ(4u, field.GetPropsA().size());
    for (const game::FieldProp& pole : field.GetPropsA()) EXPECT_FLOAT_EQ(0.0f, pole.world._41);
}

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
    EXPECT_FLOAT_EQ(2.0f, field->GetPropsA()[0].world._22);
    EXPECT_FLOAT_EQ(0.05f, field->GetPropsA()[2].world._22);
}

TEST(Field04Height, NoBlocksBeforeTheFirstReset) {
    game::field04::CField field;
    field.Update();
    EXPECT_FLOAT_EQ(0.0f, field.GetHeight(dxlib::Vector3(9.2f, 0, 9.2f), 0));
    EXPECT_TRUE(field.GetPropsA().empty());
}

}  // namespace
