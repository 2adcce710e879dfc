// The head-up display on the null back end: weapon arcs, the lock-on marker and guide line, the
// large messages, the match end, the victory talk, the gate, the device states and the drawing order.
#include "game/battle/tests/HudDrawSupport.h"

namespace {

using namespace hudtest;

// Each strip holds 101 pairs of points at radius 160 and 150 around (320, 305), from the start
// angle to the end angle in 100 steps. Example: strip 1 at step 50 lies at 180 degrees, so its
// outer point is (160, 305).
TEST_F(HudDrawTest, ArcStrips_TwoHundredTwoVerticesOnTheRingsAllWindingAlike) {
    struct Case {
        int k;
        float from, to;
    } const cases[] = {{0, 30, -30}, {1, 150, 210}, {2, 120, 60}};
    float firstCross = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const game::HudArcStrip& arc = game::GetHudArc(c.k);
        ASSERT_EQ(202u, arc.size());
        const bool falling = c.from > c.to;
        // Where the angle falls, the pair is stored inner first, so all three strips wind the same
        // way.
        for (int i : {0, 50, 100}) {
            const float a = (c.from + (c.to - c.from) * static_cast<float>(i) / 100.0f) * 0.017453293f;
            const auto& outer = arc[2 * i + (falling ? 1 : 0)];
            const auto& inner = arc[2 * i + (falling ? 0 : 1)];
            EXPECT_NEAR(320.0f + 160.0f * std::cos(a), outer.x, 1e-3f);
            EXPECT_NEAR(305.0f + 160.0f * std::sin(a), outer.y, 1e-3f);
            EXPECT_NEAR(320.0f + 150.0f * std::cos(a), inner.x, 1e-3f);
            EXPECT_NEAR(305.0f + 150.0f * std::sin(a), inner.y, 1e-3f);
            EXPECT_EQ(0.0f, outer.z);
            EXPECT_EQ(1.0f, outer.rhw);
        }
        // The first triangle's orientation: the same sign for the three strips.
        const float cross =
            (arc[1].x - arc[0].x) * (arc[2].y - arc[0].y) - (arc[1].y - arc[0].y) * (arc[2].x - arc[0].x);
        // The z component of the first triangle's cross product; every strip must share strip 0's
        // sign.
        if (c.k == 0) firstCross = cross;
        EXPECT_GT(cross * firstCross, 0.0f);
    }
    // The same address twice shows the strip is kept, not rebuilt per call.
    EXPECT_EQ(&game::GetHudArc(1), &game::GetHudArc(1)) << "built once";
}

// Two triangles per whole percent, capped at the full 200: 5050 gives 50 steps and 100 triangles,
// not 101, and 99 gives none. A nonzero shortage timer draws red. Otherwise a range at least the
// 3.5 distance draws yellow, and a shorter one cyan. The readout truncates to a tenth, so 99 reads
// 0.9%.
TEST_F(HudDrawTest, WeaponArcs_FilledPartColouredByShortageAndRange) {
    struct Case {
        std::uint32_t gauge;
        std::int32_t shortage;
        float range;
        std::uint32_t primitives;  // 0: no arc
        D3DCOLOR color;
        const char* percent;
    } const cases[] = {
        {10000, 0, 5.0f, 200, 0x80FFFF80, "100.0%"},  // within range: yellow
        {10000, 0, 3.5f, 200, 0x80FFFF80, "100.0%"},  // exactly at the distance still counts
        {5050, 0, 3.0f, 100, 0x8080FFFF, "50.5%"},    // beyond range: cyan
        {100, 12, 3.0f, 2, 0x80FF0000, "1.0%"},       // refused for want of gauge: red whatever the range
        {4000, 1, 9.0f, 80, 0x80FF0000, "40.0%"},    {99, 0, 5.0f, 0, 0, "0.9%"}, {0, 0, 5.0f, 0, 0, "0.0%"},
        {20000, 0, 5.0f, 200, 0x80FFFF80, "200.0%"},  // above full: the whole arc, nothing read past it
    };
    // Where each arc's percentage is drawn, indexed by k.
    const int percentAt[3][2] = {{396, 297}, {170, 297}, {283, 439}};
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " side " << k);
            hud = MidFight();
            // The other gauges are zeroed, so only arc k has anything to draw.
            for (std::uint32_t& g : hud.sides[0].gauge) g = 0;
            hud.sides[0].gauge[k] = c.gauge;
            hud.sides[0].gaugeShortTimer[k] = c.shortage;
            hud.sides[0].sideParam[k] = c.range;
            hud.sides[1].gauge[k] = 10000;  // the opponent's gauges are not shown
            Draw();
            const auto arcs = ArcDraws();
            EXPECT_EQ(c.primitives == 0 ? 0u : 1u, arcs.size());
            for (int other = 0; other < 3; ++other)
                EXPECT_EQ(other == k ? c.percent : "0.0%",
                          Text(percentAt[other][0], percentAt[other][0] + 70, percentAt[other][1],
                               percentAt[other][1] + 1));
            if (arcs.empty()) continue;
            const auto& draw = driver->draws[arcs[0]];
            EXPECT_EQ(D3DPT_TRIANGLESTRIP, draw.type);
            EXPECT_EQ(c.primitives, draw.primitiveCount);
            // The cull mode recorded with this draw has to be none.
            EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), draw.state.renderStates[D3DRS_CULLMODE])
                << "the strips wind counter-clockwise";
            EXPECT_EQ(nullptr, draw.texture0);
            const auto vertices = driver->bytes[arcs[0]].As<game::HudArcVertex>(0);
            // Checked before indexing, so a short vertex buffer fails here and does not read past
            // the end.
            ASSERT_GE(vertices.size(), c.primitives + 2);
            const game::HudArcStrip& arc = game::GetHudArc(k);
            // The drawn vertices must be the prebuilt strip's first points, with no transform at a
            // 640-wide viewport.
            for (size_t i = 0; i < c.primitives + 2; ++i) {
                EXPECT_EQ(arc[i].x, vertices[i].x);
                EXPECT_EQ(arc[i].y, vertices[i].y);
                EXPECT_EQ(c.color, vertices[i].color);
            }
        }
    }
}

// Arc vertices are scaled to the viewport (0.5 here) and moved by its origin with no half-pixel
// shift. Example: a point at x 320 lands at 260. A gauge of 100 draws two triangles, hence four
// vertices.
TEST_F(HudDrawTest, WeaponArcs_MappedByTheViewportWidthWithoutHalfPixel) {
    D3DVIEWPORT9 viewport{100, 20, 320, 240, 0.0f, 1.0f};
    hud.sides[0].gauge[1] = 100;
    hud.sides[0].gauge[0] = hud.sides[0].gauge[2] = 0;
    // Drawn by hand because Draw does not set a viewport.
    driver->draws.clear();
    driver->bytes.clear();
    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->SetViewport(&viewport);
    game::DrawHud(hud);
    device->EndScene();
    const auto arcs = ArcDraws();
    ASSERT_EQ(1u, arcs.size());
    const auto vertices = driver->bytes[arcs[0]].As<game::HudArcVertex>(0);
    const game::HudArcStrip& arc = game::GetHudArc(1);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(arc[i].x * 0.5f + 100.0f, vertices[i].x);
        EXPECT_FLOAT_EQ(arc[i].y * 0.5f + 20.0f, vertices[i].y);
    }
}

// The marker closes in from 2048 by 128 a frame: t 8 gives 2048 - 1024 = 1024. Alpha is 255 * t /
// 16 truncated, so t 8 gives 127. From 16 on, it stays at 128, turns by t degrees and shows an
// animation cell. Cells 2 and 3 appear at 16 and 23, and 24 wraps to cell 0.
TEST_F(HudDrawTest, LockOnMarker_ClosesInThenTurnsWithItsAnimationCells) {
    // The opponent's aim point straight ahead of the camera: the screen centre.
    const D3DXVECTOR3 eye(0, 1, -5), at(0, 1, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&hud.view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&hud.projection, 0.5235988f, 1.3333334f, 0.1f, 150.0f);
    hud.sides[1].aimPoint = {0, 1, 0};
    hud.sides[0].sideParam[3] = 4.0f;  // lock range
    struct Case {
        std::int32_t state;
        std::uint32_t frames;
        int size;  // 0: no marker
        std::uint32_t alpha;
        int cell;  // -1: none
    } const cases[] = {
        {1, 0, 0, 0, -1},      {1, 1, 1920, 15, -1}, {1, 8, 1024, 127, -1},
        {1, 15, 128, 239, -1}, {1, 16, 128, 255, 2}, {1, 23, 128, 255, 3},
        {1, 24, 128, 255, 0},  {1, 30, 128, 255, 1}, {2, 20, 0, 0, -1},  // only while fighting
    };
    const int cells[4][2] = {{641, 129}, {769, 129}, {897, 129}, {641, 257}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " t " << c.frames);
        hud.state = c.state;
        hud.sides[0].lockOnFrames = c.frames;
        Draw();
        // Column 769 is the in-reach marker, column 641 the out-of-reach one; only one may be
        // drawn.
        const auto marker = Regions(769, 1, 126, 126);  // in reach: 3.5 within 4, same height
        EXPECT_TRUE(Regions(641, 1, 126, 126).empty());
        if (c.size == 0) {
            EXPECT_TRUE(marker.empty());
            continue;
        }
        ASSERT_EQ(1u, marker.size());
        EXPECT_EQ((c.alpha << 24) | 0xFFFFFFu, marker[0].color);
        if (c.cell < 0) {
            EXPECT_EQ(c.size, marker[0].width);
            EXPECT_EQ(c.size, marker[0].height);
            EXPECT_EQ(320 - c.size / 2, marker[0].x);
            EXPECT_EQ(240 - c.size / 2, marker[0].y);
        } else {
            // Turned by t degrees about the aim point: every corner 64 * sqrt(2) from it.
            const float a = static_cast<float>(c.frames) * 0.017453293f;
            const Vertex2D& corner = marker[0].corners[0];  // (-64, -64) from the centre, turned
            EXPECT_NEAR(320.0f - 0.5f + (-64.0f * std::cos(a) + 64.0f * std::sin(a)), corner.x, 1e-3f);
            EXPECT_NEAR(240.0f - 0.5f + (-64.0f * std::sin(a) - 64.0f * std::cos(a)), corner.y, 1e-3f);
            const auto cell = Regions(cells[c.cell][0], cells[c.cell][1], 125, 125);
            ASSERT_EQ(1u, cell.size());
            // The 125-wide cell is centred without turning: 320 - 62 = 258.
            EXPECT_EQ(320 - 62, cell[0].x) << "not turned";
            EXPECT_EQ(240 - 62, cell[0].y);
        }
    }
    // Out of reach: the other column.
    struct Reach {
        float height;    // the opponent's height over the local character's
        float distance;  // with a lock range of 4
        int u;
    } const reach[] = {
        {0.0f, 4.0f, 769}, {0.99f, 1.0f, 769}, {1.0f, 1.0f, 641}, {-3.0f, 2.0f, 769}, {0.0f, 4.01f, 641}};
    hud.state = game::kHudFight;
    hud.sides[0].lockOnFrames = 5;
    for (const Reach& r : reach) {
        SCOPED_TRACE(testing::Message() << r.height << " " << r.distance);
        hud.sides[1].position = {0, r.height, 0};
        hud.distance = r.distance;
        Draw();
        EXPECT_EQ(1u, Regions(r.u, 1, 126, 126).size());
    }
}

TEST_F(HudDrawTest, GuideLine_WhiteToTheAimPointWhileTheOpponentIsInView) {
    const D3DXVECTOR3 eye(0, 1, -5), at(0, 1, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&hud.view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&hud.projection, 0.5235988f, 1.3333334f, 0.1f, 150.0f);
    hud.sides[1].aimPoint = {1, 1, 0};
    // An aim point 1 to the right at the camera's height projects right of centre on row 240.
    const dxlib::Vector2 p = game::ProjectToHud(hud.sides[1].aimPoint, hud.view, hud.projection);
    EXPECT_GT(p.x, 320.0f);
    EXPECT_FLOAT_EQ(240.0f, p.y);
    struct Case {
        std::int32_t state;
        std::uint32_t outOfView;
        bool line;
    } const cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.outOfView);
        hud.state = c.state;
        hud.sides[0].outOfViewFrames = c.outOfView;
        // The opponent's counter is 0 in every case, so only the local counter can turn the line
        // off.
        hud.sides[1].outOfViewFrames = 0;
        Draw();
        std::vector<size_t> lines;
        for (size_t i = 0; i < driver->draws.size(); ++i)
            if (driver->draws[i].type == D3DPT_LINELIST) lines.push_back(i);
        ASSERT_EQ(c.line ? 1u : 0u, lines.size());
        if (!c.line) continue;
        const auto v = driver->bytes[lines[0]].As<Vertex2D>(0);
        // The line starts at the fixed point (152, 300), shifted half a pixel. Its end is the
        // projected point truncated to whole pixels and shifted the same way.
        EXPECT_FLOAT_EQ(151.5f, v[0].x);
        EXPECT_FLOAT_EQ(299.5f, v[0].y);
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<int>(p.x)) - 0.5f, v[1].x);
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<int>(p.y)) - 0.5f, v[1].y);
        EXPECT_EQ(0xFFFFFFFFu, v[0].diffuse);
    }
}

// These points lie in the camera's plane or behind it, where projection has no positive depth. The
// line is still drawn, and only its end is checked, which must be finite.
TEST_F(HudDrawTest, AimPointOnTheCameraPlane_LineEndsFarOffScreen) {
    const D3DXVECTOR3 eye(0, 1, -5), at(0, 1, 0), up(0, 1, 0);
    dxlib::MatrixLookAtLH(&hud.view, &eye, &at, &up);
    dxlib::MatrixPerspectiveFovLH(&hud.projection, 0.5235988f, 1.3333334f, 0.1f, 150.0f);
    hud.sides[0].outOfViewFrames = 0;
    hud.sides[0].lockOnFrames = 20;
    for (const D3DXVECTOR3& point : {D3DXVECTOR3(0, 1, -5), D3DXVECTOR3(1, 2, -5), D3DXVECTOR3(0, 1, -9)}) {
        SCOPED_TRACE(testing::Message() << point.x << " " << point.y << " " << point.z);
        hud.sides[1].aimPoint = point;
        Draw();
        // The draw count serves as the "no line found" value, and the last line list found wins.
        size_t line = driver->draws.size();
        for (size_t i = 0; i < driver->draws.size(); ++i)
            if (driver->draws[i].type == D3DPT_LINELIST) line = i;
        ASSERT_LT(line, driver->draws.size());
        const auto v = driver->bytes[line].As<Vertex2D>(0);
        EXPECT_TRUE(std::isfinite(v[1].x));
        EXPECT_TRUE(std::isfinite(v[1].y));
    }
}

// Each message is one 512 by 64 cell at v = 64 * cell, stretched to 640 by 80 at y 200. The intro
// shows round cells 0, 1 and 7 at frames 0, 5 and 21, with 7 held to 59, then fight cells from
// frame 60. State 4 shows result cells. A mirror draw, states 1 and 2, and a missing result
// picture draw none.
TEST_F(HudDrawTest, LargeMessages_CellsOfTheIntroAndRoundEndButNotInTheMirror) {
    struct Case {
        std::int32_t state;
        std::uint32_t frame;
        bool mirror;
        bool withResult;
        char picture;  // r round, f fight, x result; 0 nothing drawn
        int cell;
    } const cases[] = {
        {0, 0, false, false, 'r', 0},   {0, 5, false, false, 'r', 1},  {0, 21, false, false, 'r', 7},
        {0, 59, false, false, 'r', 7},  {0, 60, false, false, 'f', 0}, {0, 77, false, false, 'f', 5},
        {0, 200, false, false, 'f', 6}, {4, 0, false, true, 'x', 0},   {4, 14, false, true, 'x', 4},
        {4, 90, false, true, 'x', 7},   {4, 14, false, false, 0, 0},  // no result picture yet
        {0, 5, true, false, 0, 0},      {4, 14, true, true, 0, 0},     {1, 5, false, true, 0, 0},
        {2, 5, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << c.state << " f " << c.frame << (c.mirror ? " mirror" : ""));
        hud = MidFight();
        hud.state = c.state;
        hud.stateFrame = c.frame;
        hud.mirror = c.mirror;
        // The result picture is set only where a case asks for it, so its absence is tested in
        // state 4.
        hud.resultPicture = c.withResult ? result.get() : nullptr;
        Draw();
        std::vector<Quad> messages;
        // All three pictures are gathered, so the count also proves that no second message is
        // drawn.
        for (const auto* p : {&round, &fight, &result})
            for (const Quad& q : Quads(p->get())) messages.push_back(q);
        if (c.picture == 0) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(1u, messages.size());
        const dxlib::Texture* picture = c.picture == 'r'   ? round.get()
                                        : c.picture == 'f' ? fight.get()
                                                           : result.get();
        EXPECT_EQ(picture->texture, messages[0].texture);
        EXPECT_EQ(0, messages[0].x);
        EXPECT_EQ(200, messages[0].y);
        EXPECT_EQ(640, messages[0].width);
        EXPECT_EQ(80, messages[0].height);
        EXPECT_EQ(0, messages[0].u);
        EXPECT_EQ(64 * c.cell, messages[0].v);
        EXPECT_EQ(512, messages[0].uWidth);
        EXPECT_EQ(64, messages[0].vHeight);
    }
}

// The dimming rises to 0x80 over 32 frames; frame 16 gives 0x40. Side 0 with more wins slides in
// from -32 to 0, and is at -16 with alpha 127 halfway. From 224 a black fade grows by 16 a frame
// less one: 224 gives 0x0F, 231 gives 0x7F, 239 gives 0xFF, then it holds.
TEST_F(HudDrawTest, MatchEnd_DarkensSlidesTheWinnerInAndFadesOut) {
    struct Case {
        std::uint32_t frame;
        std::uint32_t winsOfSide0;
        D3DCOLOR dim;
        int winnerX;
        std::uint32_t alpha;
        std::optional<D3DCOLOR> fade;
    } const cases[] = {
        {0, 2, 0x00000000, -32, 0, std::nullopt},    {16, 2, 0x40000000, -16, 127, std::nullopt},
        {32, 2, 0x80000000, 0, 255, std::nullopt},   {100, 1, 0x80000000, 128, 255, std::nullopt},
        {16, 0, 0x40000000, 144, 127, std::nullopt}, {223, 2, 0x80000000, 0, 255, std::nullopt},
        {224, 2, 0x80000000, 0, 255, 0x0F000000},    {231, 2, 0x80000000, 0, 255, 0x7F000000},
        {239, 2, 0x80000000, 0, 255, 0xFF000000},    {5000, 2, 0x80000000, 0, 255, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        hud = MidFight();
        hud.state = game::kHudMatchEnd;
        hud.stateFrame = c.frame;
        hud.sides[0].wins = c.winsOfSide0;
        // Side 1 gets 2 wins when side 0 has none and 1 otherwise, so the cases cover side 0
        // winning, a 1 to 1 tie and side 1 winning.
        hud.sides[1].wins = 2 - std::min<std::uint32_t>(c.winsOfSide0, 1);
        hud.localSide = 1;  // the winner's side decides where it stands, not the local side
        Draw();
        const auto fills = Fills();
        ASSERT_EQ(c.fade ? 2u : 1u, fills.size());
        EXPECT_EQ(c.dim, fills[0]);
        if (c.fade) {
            EXPECT_EQ(*c.fade, fills[1]);
        }
        const auto standing = Quads(winner.get());
        ASSERT_EQ(1u, standing.size());
        EXPECT_EQ(c.winnerX, standing[0].x);
        EXPECT_EQ(0, standing[0].y);
        EXPECT_EQ(256, standing[0].width);
        EXPECT_EQ(512, standing[0].height);
        EXPECT_EQ((c.alpha << 24) | 0xFFFFFFu, standing[0].color);
        // The 640 by 128 band at y 352 fades in with the winner's alpha.
        const auto band = Regions(0, 384, 640, 128);
        ASSERT_EQ(1u, band.size());
        EXPECT_EQ(352, band[0].y);
        EXPECT_EQ((c.alpha << 24) | 0xFFFFFFu, band[0].color);
    }
    // Still in the last case's match-end state; the mirror draw must leave out both the winner and
    // the fills.
    hud.stateFrame = 50;
    hud.mirror = true;
    Draw();
    EXPECT_TRUE(Quads(winner.get()).empty());
    EXPECT_TRUE(Fills().empty());
}

// Lines are centred on 320 with 12 by 24 glyph cells, so "AB" starts at 308 and "CDEF" at 296. The
// first line sits at y (33 - 2) * 13 = 403 and the next 26 lower. Each line is drawn as a black
// shadow 2 right and 2 down, then in white. Alpha rises from frame 32 to 64, so frame 48 gives
// 127.
TEST_F(HudDrawTest, VictoryTalk_CentredLinesWithAShadowFadingIn) {
    hud.font = gmlib::smart_ptr<dxlib::GraphicsFont>(dxlib::GraphicsFont::Create());
    ASSERT_FALSE(hud.font.IsEmpty());
    const std::vector<std::string> lines = {"AB", "CDEF"};
    hud.talk = lines;
    hud.state = game::kHudMatchEnd;
    struct Case {
        std::uint32_t frame;
        std::uint32_t alpha;
    } const cases[] = {{32, 0}, {48, 127}, {64, 255}, {100, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        hud.stateFrame = c.frame;
        Draw();
        // Glyph quads: textured, neither the sheet nor a picture.
        std::vector<Quad> glyphs;
        // Quads with no picture also returns glyph quads, whose texel fields are meaningless
        // because their texture size is taken as 1.
        for (const Quad& q : Quads())
            if (q.texture != sheet->texture && q.texture != winner->texture) glyphs.push_back(q);
        ASSERT_EQ(12u, glyphs.size());  // each line twice: shadow, then white
        const int y0 = (33 - 2) * 13;
        struct Expect {
            int x, y;
            D3DCOLOR rgb;
        } const expected[] = {{322 - 12, y0 + 2, 0},
                              {320 - 12, y0, 0xFFFFFF},
                              {322 - 24, y0 + 28, 0},
                              {320 - 24, y0 + 26, 0xFFFFFF}};
        // In glyph order: the "AB" shadow at 0 and its white at 2, the "CDEF" shadow at 4 and its
        // white at 8.
        const size_t first[] = {0, 2, 4, 8};
        for (int line = 0; line < 4; ++line) {
            const Quad& q = glyphs[first[line]];
            // Text is placed without the half-pixel shift of the other 2D drawing.
            EXPECT_EQ(static_cast<float>(expected[line].x), q.corners[0].x);
            EXPECT_EQ(static_cast<float>(expected[line].y), q.corners[0].y);
            EXPECT_EQ(12, q.width);
            EXPECT_EQ(24, q.height);
            EXPECT_EQ((c.alpha << 24) | expected[line].rgb, q.color);
        }
    }
    hud.talk = {};
}

// Nothing is drawn with the display switched off. In state 1 the local side flag must also be set,
// while states 0 and 4 draw without it.
TEST_F(HudDrawTest, Gate_DisplaySwitchAndTheLocalSideFlagDuringTheFight) {
    struct Case {
        bool enabled;
        std::int32_t state;
        bool sideFlag;
        bool drawn;
    } const cases[] = {{true, 1, true, true},  {false, 1, true, false}, {true, 1, false, false},
                       {true, 0, false, true}, {true, 4, false, true},  {false, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.state << " " << c.sideFlag);
        hud.displayEnabled = c.enabled;
        hud.state = c.state;
        hud.localSideFlag = c.sideFlag;
        Draw();
        EXPECT_EQ(c.drawn, !driver->draws.empty());
    }
}

// Sets states that a 3D pass could leave behind. Every draw must see depth off, source-alpha
// blending, clamped addressing and no texture on stage 1. Afterwards depth test and depth write
// must both read TRUE, addressing must be back to wrap, the FVF must be the 2D one and culling
// must be counter-clockwise as set.
TEST_F(HudDrawTest, States_TwoDimensionalBlendingWhileDrawingDepthAndWrapAfter) {
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // as the battle's drawing leaves it
    IDirect3DTexture9* stale = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &stale, nullptr));
    device->SetTexture(1, stale);
    Draw();
    ASSERT_FALSE(driver->draws.empty());
    for (const auto& d : driver->draws) {
        const auto& r = d.state.renderStates;
        EXPECT_EQ(static_cast<DWORD>(FALSE), r[D3DRS_ZENABLE]);
        EXPECT_EQ(static_cast<DWORD>(FALSE), r[D3DRS_ZWRITEENABLE]);
        EXPECT_EQ(static_cast<DWORD>(TRUE), r[D3DRS_ALPHABLENDENABLE]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), r[D3DRS_SRCBLEND]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), r[D3DRS_DESTBLEND]);
        EXPECT_EQ(static_cast<DWORD>(D3DMCS_COLOR1), r[D3DRS_DIFFUSEMATERIALSOURCE]);
        EXPECT_EQ(static_cast<DWORD>(D3DMCS_COLOR2), r[D3DRS_SPECULARMATERIALSOURCE]);
        EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), d.state.samplerStates[0][D3DSAMP_ADDRESSU]);
        EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), d.state.samplerStates[0][D3DSAMP_ADDRESSV]);
        EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), d.state.samplerStates[0][D3DSAMP_ADDRESSW]);
        // The stale texture on stage 1 must be unbound for every draw.
        EXPECT_EQ(nullptr, d.state.textures[1]);
    }
    DWORD value = 0;
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    for (auto type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) {
        device->GetSamplerState(0, type, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_WRAP), value);
    }
    device->GetFVF(&value);
    EXPECT_EQ(dxlib::kVertex2DFvf, value);
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), value) << "culling back as it was";
    stale->Release();
}

// Each item is switched on here, so every one has a draw: the flash by its counter, the label by
// the opponent's counter, and the marker and guide line by the lock-on frames and a zero
// out-of-view count.
TEST_F(HudDrawTest, ItemsInDrawingOrder) {
    hud.sides[0].damageFlash = 2;
    hud.sides[1].hitLabel = 10;
    hud.sides[0].outOfViewFrames = 0;
    hud.sides[0].lockOnFrames = 20;
    Draw();
    // The first draw of each item, by what it draws.
    auto firstSheet = [&](int u, int v) {
        const auto quads = Quads();
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].texture == sheet->texture && quads[i].u == u && quads[i].v == v)
                return static_cast<int>(i);
        return -1;
    };
    const int label = firstSheet(0, 256), frame = firstSheet(0, 0), bar = firstSheet(1, 56),
              timer = firstSheet(0, 184),
              marker = firstSheet(641, 1) >= 0 ? firstSheet(641, 1) : firstSheet(769, 1),
              unit = firstSheet(296, 184);
    EXPECT_LT(label, frame);
    EXPECT_LT(frame, bar);
    EXPECT_LT(bar, timer);
    EXPECT_LT(timer, marker);
    EXPECT_LT(marker, unit);
    EXPECT_EQ(nullptr, driver->draws.front().texture0) << "the damage flash comes first";
    EXPECT_EQ(D3DPT_LINELIST, driver->draws.back().type) << "the guide line last in the fight";
}

}  // namespace
