// The head-up display on the null back end: the timer, life bars, round marks, distance readout,
// hit label and damage flash, read back from the recorded draws.
#include "game/battle/tests/HudDrawSupport.h"

namespace {

using namespace hudtest;

// 4799 frames are 79 seconds and 59 frames, and 59 * 100 / 60 = 98.3 truncates to 98. At 599 the
// tens place is not drawn at all, not even as a zero.
TEST_F(HudDrawTest, Timer_HundredthsOfTheRemainingFramesWithTheTensOnlyFromTenSeconds) {
    struct Case {
        std::uint32_t remaining;
        const char* large;  // the large digits and point at y 24
        const char* small;  // the small digits at y 40
    } const cases[] = {
        {4800, "80.", "00"}, {4799, "79.", "98"}, {3000, "50.", "00"}, {600, "10.", "00"},
        {599, "9.", "98"},   {60, "1.", "00"},    {1, "0.", "01"},     {0, "0.", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        hud.remainingFrames = c.remaining;
        Draw();
        // Large glyphs have their top at y 24 and small ones at 40, so one-pixel bands keep the
        // two rows apart.
        EXPECT_EQ(c.large, Text(520, 640, 24, 25));
        EXPECT_EQ(c.small, Text(520, 640, 40, 41));
    }
    // Fixed places: tens at 524, units at 556, the point at 572, hundredths at 596 and 612.
    hud.remainingFrames = 4800;
    Draw();
    std::vector<int> xs;
    for (const Quad& q : Quads(sheet.get()))
        if (Glyph(q) != 0 && q.x >= 520) xs.push_back(q.x);
    EXPECT_EQ((std::vector<int>{524, 556, 572, 596, 612}), xs);
    // The timer frame is one quad of the 117 by 59 region, with its top-left corner at (520, 16).
    ASSERT_EQ(1u, Regions(0, 184, 117, 59).size());
    EXPECT_EQ(520, Regions(0, 184, 117, 59)[0].x);
    EXPECT_EQ(16, Regions(0, 184, 117, 59)[0].y);
}

TEST_F(HudDrawTest, LifeBarsTrailsAndPercentages) {
    struct Case {
        std::uint32_t permille;
        game::LifeTrail trail;
        int trailWidth;  // the half-transparent trailing part, -1 for none
        int shownWidth;  // the shown part
        int barWidth;    // the opaque bar from texel 1, -1 for none
        const char* percent;
    } const cases[] = {
        {1000, {1000, 1000, 0}, -1, 230, 230, "100.0%"},
        {500, {500, 800, 12}, 184, 115, 115, "50.0%"},
        {999, {999, 1000, 0}, 230, 229, 229, "99.9%"},  // 229.77 truncated: a one-pixel trail
        {1, {1, 1, 0}, -1, 0, 1, "0.1%"},               // the least life: one pixel of bar
        {0, {0, 40, 0}, 9, 0, -1, "0.0%"},
        {123, {123, 123, 0}, -1, 28, 28, "12.3%"},
    };
    for (const Case& c : cases) {
        // Both local sides are tried, so row 24 must follow localSide rather than side 0.
        for (int local = 0; local < 2; ++local) {
            SCOPED_TRACE(testing::Message() << c.permille << (local ? " local side 1" : ""));
            // Reset on every pass, so an earlier case's trail cannot carry into the next.
            hud = MidFight();
            hud.localSide = local;
            game::HudSide& side = hud.sides[local];
            side.lifePermille = c.permille;
            side.trail = c.trail;
            Draw();
            // Row 24 is the local side's, sheet row 56.
            std::vector<Quad> row;
            // Quads at (176, 24) make up the local row, in drawing order: trail, shown part, then
            // bar.
            for (const Quad& q : Quads(sheet.get()))
                if (q.x == 176 && q.y == 24) row.push_back(q);
            size_t i = 0;
            if (c.trailWidth >= 0) {
                ASSERT_LT(i, row.size());
                EXPECT_EQ(0, row[i].u);
                EXPECT_EQ(c.trailWidth, row[i].width);
                EXPECT_EQ(c.trailWidth, row[i].uWidth);
                EXPECT_EQ(0x80FFFFFFu, row[i].color);
                ++i;
            }
            ASSERT_LT(i, row.size());
            EXPECT_EQ(0, row[i].u);
            EXPECT_EQ(56, row[i].v);
            EXPECT_EQ(c.shownWidth, row[i].width);
            // Whenever a trail is drawn, the shown part takes the same half-transparent colour.
            EXPECT_EQ(c.trailWidth >= 0 ? 0x80FFFFFFu : 0xFFFFFFFFu, row[i].color);
            ++i;
            if (c.barWidth >= 0) {
                ASSERT_LT(i, row.size());
                EXPECT_EQ(1, row[i].u);
                EXPECT_EQ(56, row[i].v);
                EXPECT_EQ(16, row[i].height);
                EXPECT_EQ(c.barWidth, row[i].width);
                EXPECT_EQ(c.barWidth, row[i].uWidth);
                EXPECT_EQ(0xFFFFFFFFu, row[i].color);
                ++i;
            }
            // No quads beyond the expected ones may sit at this position.
            EXPECT_EQ(i, row.size());
            EXPECT_EQ(c.percent, Text(420, 520, 24, 25));
            // The opponent's life is untouched, so its row must stay at the full reading.
            EXPECT_EQ("100.0%", Text(420, 520, 48, 49)) << "the opponent's row";
        }
    }
}

// Only side 0 has a trail, yet the opponent row's first quad at y 48 (sheet row 72) is expected in
// the half-transparent colour. The following bar quad is opaque again.
TEST_F(HudDrawTest, TrailColour_StaysHalfTransparentForTheOpponentRowOnceSet) {
    hud.sides[0].trail = {500, 700, 3};
    hud.sides[0].lifePermille = 500;
    Draw();
    std::vector<Quad> opponentRow;
    for (const Quad& q : Quads(sheet.get()))
        if (q.x == 176 && q.y == 48) opponentRow.push_back(q);
    // Two quads and no trail: the shown part and then the bar from texel 1.
    ASSERT_EQ(2u, opponentRow.size());
    EXPECT_EQ(72, opponentRow[0].v);
    EXPECT_EQ(0x80FFFFFFu, opponentRow[0].color) << "the trailing colour covers both rows";
    EXPECT_EQ(0xFFFFFFFFu, opponentRow[1].color) << "the life bar is opaque again";
    EXPECT_EQ(1, opponentRow[1].u);
}

// With localSide 1, side 1's two wins go on the own row, at y 24 from sheet v 56. Side 0's win
// goes on the other row, at y 48 from v 72. Marks start at x 133.
TEST_F(HudDrawTest, RoundMarks_OnePerWonRoundTwelveApart) {
    hud.localSide = 1;
    hud.sides[1].wins = 2;
    hud.sides[0].wins = 1;
    Draw();
    const auto own = Regions(0, 56, 8, 16);
    const auto other = Regions(0, 72, 8, 16);
    ASSERT_EQ(2u, own.size());
    ASSERT_EQ(1u, other.size());
    EXPECT_EQ(133, own[0].x);
    EXPECT_EQ(145, own[1].x);
    EXPECT_EQ(24, own[0].y);
    EXPECT_EQ(133, other[0].x);
    EXPECT_EQ(48, other[0].y);
}

// Only 43 marks fit: 133 + 12 * 42 = 637 is the last left edge below 640, and the next, at 649, is
// not drawn.
TEST_F(HudDrawTest, RoundMarks_AHugeWinCountFromAFileDrawsOnlyTheMarksOnScreen) {
    hud.sides[0].wins = 0xFFFFFFFFu;
    Draw();
    const auto own = Regions(0, 56, 8, 16);
    ASSERT_EQ(43u, own.size());
    EXPECT_EQ(133 + 12 * 42, own.back().x);
    EXPECT_LT(own.back().x, 640);
}

// The text is right-aligned so the unit sign ends at 152, with 16 pixels per digit or point.
// Example: "3.50" takes 64 pixels and starts at 128 - 64 = 64, and "12.25" starts one digit
// earlier at 48. A distance of 0.015625 is 1.5625 cm, kept as 1.
TEST_F(HudDrawTest, DistanceReadout_CentimetresRightAlignedOnLine300) {
    struct Case {
        float distance;
        const char* text;
        int left;  // the first glyph's left edge
    } const cases[] = {
        {0.0f, "0.00m", 64},
        {3.5f, "3.50m", 64},
        {12.25f, "12.25m", 48},
        {100.0f, "100.00m", 32},
        {0.015625f, "0.01m", 64},  // truncated, not rounded
        {-1.0f, "0.00m", 64},
        {1.0e12f, "42949670.40m", -48},  // beyond the unsigned range: held at its top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        hud.distance = c.distance;
        Draw();
        // The wide band takes in the left edges that go negative for the largest value.
        EXPECT_EQ(c.text, Text(-200, 200, 276, 277));
        int left = 1000;
        for (const Quad& q : Quads(sheet.get()))
            if (q.v == 184 && q.y == 276) {
                left = std::min(left, q.x);
                // Every glyph on this row is 24 high, so a top at 276 means a bottom at 300.
                EXPECT_EQ(300, q.y + q.height) << "bottom edge";
            }
        EXPECT_EQ(c.left, left);
    }
    const auto unit = Regions(296, 184, 24, 24);
    ASSERT_EQ(1u, unit.size());
    EXPECT_EQ(128, unit[0].x) << "the unit sign ends at 152";
}

// The label starts at 1.5 times its 176 by 72 size and shrinks over five frames. At t 1: 264 - 88
// / 5 = 246.4, drawn 246. Meanwhile alpha rises from 127. From 41 it fades, and 255 * (60 - 41) /
// 20 = 242.25 gives 242. From 60 it is gone. The label is centred on (320, 400).
TEST_F(HudDrawTest, HitLabel_PopsInThenHoldsThenFades) {
    struct Case {
        std::int32_t state;
        std::uint32_t frames;  // the opponent's hit-label counter
        int width, height;     // 0: not drawn
        std::uint32_t alpha;
    } const cases[] = {
        {1, 0, 264, 108, 127}, {1, 1, 246, 100, 152}, {1, 4, 193, 79, 229},
        {1, 5, 176, 72, 255},  {1, 40, 176, 72, 255}, {1, 41, 176, 72, 242},
        {1, 59, 176, 72, 12},  {1, 60, 0, 0, 0},      {0, 10, 0, 0, 0},  // not during the intro
        {4, 10, 176, 72, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " t " << c.frames);
        hud.state = c.state;
        hud.sides[1].hitLabel = c.frames;
        // Had the local side's counter of 7 been read, it would show a label in every case.
        hud.sides[0].hitLabel = 7;  // the local side's own counter does not show
        Draw();
        const auto label = Regions(0, 256, 176, 72);
        if (c.width == 0) {
            EXPECT_TRUE(label.empty());
            continue;
        }
        ASSERT_EQ(1u, label.size());
        EXPECT_EQ(c.width, label[0].width);
        EXPECT_EQ(c.height, label[0].height);
        // Integer halving: a width of 193 puts the left edge at 320 - 96 = 224.
        EXPECT_EQ(320 - c.width / 2, label[0].x);
        EXPECT_EQ(400 - c.height / 2, label[0].y);
        EXPECT_EQ((c.alpha << 24) | 0xFFFFFFu, label[0].color);
    }
}

// The alpha is 64 per count less one: 1 gives 0x3F, 2 gives 0x7F and 4 gives 0xFF. A count of 0
// draws no fill.
TEST_F(HudDrawTest, DamageFlash_RedOverTheScreenByTheLocalCounter) {
    struct Case {
        std::uint32_t counter;
        std::optional<D3DCOLOR> fill;
    } const cases[] = {{0, std::nullopt}, {1, 0x3FFF0000}, {2, 0x7FFF0000}, {4, 0xFFFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        hud.sides[0].damageFlash = c.counter;
        // The opponent's count of 3 must not add a second fill.
        hud.sides[1].damageFlash = 3;  // the opponent's flash is its own screen's
        Draw();
        const auto fills = Fills();
        if (!c.fill) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(1u, fills.size());
        EXPECT_EQ(*c.fill, fills[0]);
        // The flash lies under everything else on the screen.
        EXPECT_EQ(nullptr, driver->draws.front().texture0) << "drawn first";
    }
}

}  // namespace
