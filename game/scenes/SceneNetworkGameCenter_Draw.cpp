// The game center's picture: the table rows with their icons, names, streaks and queues, the scroll
// arrows and bar, the notice and user count, the mirror view and the open menu.
#include <algorithm>

#include "framework/StringUtil.h"
#include "game/app/GameThread.h"
#include "game/scenes/SceneNetworkGameCenter.h"
#include "game/scenes/SceneNetworkGameCenterLayout.h"
#include "game/scenes/SceneSupport.h"
#include "graphics/Graphics2D.h"

namespace game {

using namespace scenes;

namespace {

constexpr D3DCOLOR kCyan = 0xFF70FFFF;
constexpr D3DCOLOR kDimmed = 0xFF606060;
constexpr int kRowTop = 49;
constexpr int kRowPitch = 96;
constexpr int kRowHeight = 95;

// The source of a sheet part of the given size.
RECT Part(int x, int y, int width, int height) {
    return RECT{x, y, x + width, y + height};
}

D3DCOLOR WhiteWithAlpha(double alpha) {
    // The alpha is truncated and clamped to 0..255, then placed in the top byte over white.
    return static_cast<D3DCOLOR>(std::clamp(static_cast<int>(alpha), 0, 255)) << 24 | 0xFFFFFF;
}

// Lines of a menu title, split at its line breaks.
std::vector<std::string> TitleLines(const std::string& title) {
    // Starts with one empty line, so an empty title still yields one line and a trailing line
    // break yields an empty last line.
    std::vector<std::string> lines(1);
    for (char c : title) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

void DrawDigit(dxlib::Graphics2D& g, const dxlib::Texture* sheet, int x, int y, int digit) {
    // Digit cells are 16 pixels wide on the row at y 32, beginning at x 736 for digit 0; digit 3
    // reads from x 784.
    g.DrawTextureRect(sheet, x, y, Part((digit + 46) * 16, 32, 16, 16), 0);
}

// A seat's win streak on its line: nothing for none, a badge with one or two digits otherwise.
void DrawStreak(dxlib::Graphics2D& g, const dxlib::Texture* sheet, int streak, int line) {
    if (streak <= 0) return;
    if (streak < 10) {
        g.DrawTextureRect(sheet, 382, line - 7, Part(641, 1, 94, 30), 0);
        DrawDigit(g, sheet, 397, line, streak);
        return;
    }
    // A streak of 10 or more uses the two-digit badge, capped at 99, so a streak of 123 shows as
    // 99.
    const int shown = std::min(streak, 99);
    g.DrawTextureRect(sheet, 382, line - 7, Part(641, 33, 94, 30), 0);
    DrawDigit(g, sheet, 391, line, shown / 10);
    DrawDigit(g, sheet, 405, line, shown % 10);
}

}  // namespace

void CSceneNetworkGameCenter::Draw(GameThread* context) {
    dxlib::Graphics2D g;
    g.Begin();
    const dxlib::Texture* sheet = backgroundTexture.get();
    g.DrawTextureRect(sheet, 0, 0, Part(0, 0, 640, 480), 0);

    const ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    const gmlib::smart_ptr<CClientGameCenter> center = context->GetNetwork().GetClientGameCenter();
    const int tables = TableCount(context);
    // In mirror mode the table list, scroll bar and notice are all left out.
    if (!state.mirror) {
        for (int row = 0; row < gamecenter::kVisibleRows && state.firstRowShown + row < tables; ++row)
            DrawRow(g, context, row, state.firstRowShown + row);
        // The scroll arrows and bar appear only when more than 4 tables exist.
        if (tables > gamecenter::kVisibleRows) DrawScrolling(g, tables, state.firstRowShown);
        if (tables >= 1) {
            g.DrawTextureRect(sheet, 0, 431, Part(0, 672, 640, 64), 0);
            // Reaching here means TableCount was at least 1, which requires a center, so center is
            // not empty.
            if (!center->notice.empty()) {
                g.primitiveColor = kCyan;
                g.DrawText(font, 10.0f, 24.0f, 3, 454, center->notice.c_str(), 0);
            }
        }
    }
    g.DrawTextureRect(sheet, 432, 0, Part(641, 128, 189, 64), 0);
    g.primitiveColor = kCyan;
    // Three-character width, right-aligned; 0 is shown while no center has arrived.
    g.DrawText(font, 16.0f, 24.0f, 544, 20,
               FormatString("%3d", center.IsEmpty() ? 0 : center->userCount).c_str(), 0);
    if (state.mirror && !mirrorTexture.IsEmpty()) {
        const dxlib::Texture* mirror = mirrorTexture.get();
        // The mirror picture is stretched from its own size to the full 640 by 480 screen.
        g.DrawTexture(mirror, 0, 0, 640, 480, 0, 0, static_cast<int>(mirror->levelDesc.Width),
                      static_cast<int>(mirror->levelDesc.Height), 0);
    }
    // The menu layer is drawn in every state but browsing, unless hidden.
    if (state.lobbyState != kBrowsing && !menuHidden) DrawMenu(g, context);
}

void CSceneNetworkGameCenter::DrawRow(dxlib::Graphics2D& g, GameThread* context, int row, int index) const {
    const dxlib::Texture* sheet = backgroundTexture.get();
    const ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    const int top = kRowTop + kRowPitch * row;
    int bannerY = 481;
    // Only the current table's row gets a highlighted banner: one style while browsing or with the
    // menu open, another once queued or watching.
    if (index == state.currentTable) bannerY = state.lobbyState <= kMenuOpen ? 737 : 833;
    g.DrawTexture(sheet, 0, top, 640, kRowHeight, 0, bannerY, 640, kRowHeight, 0);
    // DrawRow runs only when TableCount is above zero, so the center exists here.
    const gmlib::smart_ptr<CClientGameTable> table =
        context->GetNetwork().GetClientGameCenter()->FindTable(index);
    // An index the server has not described yet: only its banner.
    if (table.IsEmpty()) return;

    g.primitiveColor = kCyan;
    g.DrawText(font, 10.5f, 24.0f, 36, 59 + kRowPitch * row,
               (FormatString("[%02d]", index) + table->title).c_str(), 0);

    // The "changed" icon lights when any life or recovery percentage differs from 100 or either
    // meter is off.
    const bool changed = table->lifePercent[0] != 100 || table->lifePercent[1] != 100 ||
                         table->recoveryPercent[0] != 100 || table->recoveryPercent[1] != 100 ||
                         !table->meter[0] || !table->meter[1];
    const struct {
        int x;
        int sourceX;
        bool on;
    } icons[] = {
        {54, 744, table->eventMode}, {84, 712, table->watchingAllowed},
        {114, 680, table->record},   {144, 808, table->speed != 60},
        {174, 840, changed},
    };
    for (const auto& icon : icons) {
        // Icons always draw; an off setting is shown dimmed instead of hidden.
        g.textureColor = icon.on ? 0xFFFFFFFF : kDimmed;
        g.DrawTextureRect(sheet, icon.x, top + 40, Part(icon.sourceX, 320, 32, 52), 0);
    }
    g.textureColor = 0xFFFFFFFF;
    if (table->mirror) g.DrawTextureRect(sheet, 24, top + 40, Part(872, 320, 32, 52), 0);

    g.primitiveColor = 0xFFFFFFFF;
    for (int seat = 0; seat < 2; ++seat)
        g.DrawText(font, 12.0f, 24.0f, 204, top + 41 + 24 * seat,
                   ("[" + table->seatNames[seat] + "]").c_str(), 0);
    for (int seat = 0; seat < 2; ++seat) DrawStreak(g, sheet, table->winStreaks[seat], top + 44 + 24 * seat);

    const int queueY = top + 37;
    g.DrawTextureRect(sheet, 478, queueY, Part(641, 64, 31, 64), 0);
    // The own figure is marked only on the current table, only while queued or queued and
    // watching, and only with a known queue place.
    const bool queuedHere = index == state.currentTable &&
                            (state.lobbyState == kQueued || state.lobbyState == kWatchingQueued) &&
                            state.queuePosition >= 0;
    const gamecenter::QueueLayout queue =
        gamecenter::LayoutQueue(table->queueLength, queuedHere ? state.queuePosition : -1);
    for (const gamecenter::QueueFigure& figure : queue.figures) {
        g.DrawTextureRect(sheet, figure.x, queueY, Part(figure.own ? 704 : 672, 64, 32, 64), 0);
        if (!figure.own) continue;
        // The own figure's glow overlay pulses between alpha 0 and 128.
        g.textureColor = WhiteWithAlpha(128.0 * gamecenter::Pulse(frameCount));
        g.DrawTextureRect(sheet, figure.x, queueY, Part(736, 64, 32, 64), 0);
        g.textureColor = 0xFFFFFFFF;
    }
    if (queue.mark) g.DrawTextureRect(sheet, queue.markX, queueY, Part(768, 64, 64, 64), 0);
}

void CSceneNetworkGameCenter::DrawScrolling(dxlib::Graphics2D& g, int tables, int firstRow) const {
    const dxlib::Texture* sheet = backgroundTexture.get();
    const int centered = dxlib::kAnchorCenterX | dxlib::kAnchorCenterY;
    const D3DCOLOR glow = WhiteWithAlpha(255.0 * gamecenter::Pulse(frameCount));
    auto arrow = [&](int y, int sourceY) {
        g.textureColor = 0xFFFFFFFF;
        g.DrawTexture(sheet, 320, y, 32, 24, 641, sourceY, 94, 62, centered);
        g.textureColor = glow;
        g.DrawTexture(sheet, 320, y, 32, 24, 737, sourceY, 94, 62, centered);
        g.textureColor = 0xFFFFFFFF;
    };
    // The up arrow shows when rows lie above the view; the down arrow shows when more than 4 rows
    // lie below the top row.
    if (firstRow > 0) arrow(42, 257);
    if (firstRow + gamecenter::kVisibleRows < tables) arrow(438, 193);
    // The track always covers y 48 to 435; the thumb is drawn over it with its size taken from
    // LayoutThumb.
    g.DrawTexture(sheet, 622, 48, 18, 387, 1000, 3, 18, 387, 0);
    const gamecenter::Thumb thumb = gamecenter::LayoutThumb(firstRow, tables);
    g.DrawTexture(sheet, 624, thumb.y, 14, thumb.height, 969, 3, 14, 382, 0);
}

void CSceneNetworkGameCenter::DrawMenu(dxlib::Graphics2D& g, GameThread* context) const {
    // The whole screen is dimmed even while a request is pending; the menu box itself is drawn
    // only afterwards, when none is.
    g.primitiveColor = 0x80000000;
    g.FillRect(0, 0, 640, 480);
    const ClientNetworkState& state = context->GetNetwork().GetNetworkState();
    if (state.requestPending || state.lobbyState < kMenuOpen || state.lobbyState > kWatchingQueued) return;
    const std::vector<std::string> lines = TitleLines(menuTitles[state.lobbyState]);
    const std::vector<std::string>& options = menuOptions[state.lobbyState];
    const int count = static_cast<int>(lines.size() + options.size());
    // Each title line and option takes 26 pixels plus 8 of padding: 1 title line and 3 options
    // give 112, a band from y 184 to 296, with text starting at 188.
    const int height = 26 * count + 8;
    g.primitiveColor = 0x804040FF;
    g.FillRect(0, 240 - height / 2, 640, height);
    int y = 244 - height / 2;
    for (const std::string& line : lines) {
        DrawShadowedText(g, font, line, 320, y, 12.0f, 24.0f, 0xFFFFFFFF, 0xFF000000, 2,
                         dxlib::kAnchorCenterX);
        y += 26;
    }
    const bool watchable = CurrentTableWatchable(context);
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        // A watch option that the current table refuses is drawn in darker colors, matching the
        // cancel-only response in Confirm.
        const bool refused = IsWatchOption(state.lobbyState, i) && !watchable;
        const std::string& option = options[static_cast<std::size_t>(i)];
        DrawShadowedText(g, font, i == menuCursor ? "[ " + option + " ]" : option, 320, y, 12.0f, 24.0f,
                         refused ? 0xFF388080 : kCyan, refused ? 0xFF0E2020 : 0xFF1C4040, 2,
                         dxlib::kAnchorCenterX);
        y += 26;
    }
}

}  // namespace game
