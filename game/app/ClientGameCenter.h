// The client's copy of what the server says about its game center: the tables with their settings,
// seat names, queue lengths, win streaks and last result; the user count; the operator's notice.
// Only the network step writes it; the game center scene draws it and the battle scene reads the
// current table's last winner. Plain data, used on the game thread.
#pragma once

#include <string>
#include <vector>

#include "framework/SmartPtr.h"
#include "server/protocol/MatchServerProtocol.h"

namespace game {

// Server text as the game center shows it: cut before a double-byte character that the field does
// not hold whole.
std::string ShownText(std::string text);

class CClientGameTable {
public:
    // Every field from title to meters; the speed clamped to 30..60. The last winner, the seat names,
    // the win streaks and the queue length stay.
    void SetInfo(const MatchServerProtocol::TableInfoRecord& record);
    // Each 12-byte field up to its first zero byte (ShownText).
    void SetSeatNames(const std::array<MatchServerProtocol::NameField, 2>& names);

    std::string title;  // Shift-JIS, at most 48 bytes
    bool eventMode = false;
    bool watchingAllowed = false;
    bool record = false;
    bool mirror = false;
    int speed = 60;
    int lifePercent[2] = {100, 100};
    int recoveryPercent[2] = {100, 100};
    bool meter[2] = {true, true};
    // -1 from a match's start until the server's result stores the winner.
    int lastWinner = -1;
    std::string seatNames[2];
    int winStreaks[2] = {0, 0};
    int queueLength = 0;
};

class CClientGameCenter {
public:
    static constexpr int kMaxTables = 64;

    // The table of `index`, made with its defaults when the list does not hold it yet (the list grows
    // to index + 1, the entries between staying empty); empty for an index outside 0..63.
    gmlib::smart_ptr<CClientGameTable> MakeTable(int index);
    // The table of `index`, or empty when the list does not hold one.
    gmlib::smart_ptr<CClientGameTable> FindTable(int index) const;

    // The most users the count shows: four digits fill its box.
    static constexpr int kMaxShownUsers = 9999;

    std::vector<gmlib::smart_ptr<CClientGameTable>> tables;
    int userCount = 0;   // 0..kMaxShownUsers
    std::string notice;  // Shift-JIS
};

}  // namespace game
