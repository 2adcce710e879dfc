#include "game/app/ClientGameCenter.h"

#include <algorithm>

#include "platform/win32/CodePage.h"

namespace game {

std::string ShownText(std::string text) {
    // A field cut in the middle of a double-byte character would pair its lead byte with whatever is
    // drawn next: the character goes whole or not at all.
    std::size_t whole = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = IsDBCSLeadByte(static_cast<BYTE>(text[at])) ? 2 : 1;
        if (at + length > text.size()) break;
        at += length;
        whole = at;
    }
    text.resize(whole);
    return text;
}

void CClientGameTable::SetInfo(const MatchServerProtocol::TableInfoRecord& info) {
    title = ShownText(MatchServerProtocol::FieldText(info.title));
    eventMode = info.eventMode != 0;
    watchingAllowed = info.watch != 0;
    record = info.rec != 0;
    mirror = info.mirror != 0;
    speed = static_cast<int>(std::clamp<std::uint32_t>(info.settings.speed, 30, 60));
    for (int side = 0; side < 2; ++side) {
        // Kept in int range: the server clamps them to 50..150, a foreign one may not.
        lifePercent[side] = static_cast<int>(std::min<std::uint32_t>(info.settings.hp[side], 0x7fffffff));
        recoveryPercent[side] =
            static_cast<int>(std::min<std::uint32_t>(info.settings.weaponRecovery[side], 0x7fffffff));
        meter[side] = info.settings.meter[side] != 0;
    }
}

void CClientGameTable::SetSeatNames(const std::array<MatchServerProtocol::NameField, 2>& names) {
    for (int side = 0; side < 2; ++side)
        seatNames[side] = ShownText(MatchServerProtocol::FieldText(names[side]));
}

gmlib::smart_ptr<CClientGameTable> CClientGameCenter::MakeTable(int index) {
    if (index < 0 || index >= kMaxTables) return {};
    const auto at = static_cast<std::size_t>(index);
    if (tables.size() <= at) tables.resize(at + 1);
    if (tables[at].IsEmpty()) tables[at] = gmlib::smart_ptr<CClientGameTable>(new CClientGameTable);
    return tables[at];
}

gmlib::smart_ptr<CClientGameTable> CClientGameCenter::FindTable(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tables.size()) return {};
    return tables[static_cast<std::size_t>(index)];
}

}  // namespace game
