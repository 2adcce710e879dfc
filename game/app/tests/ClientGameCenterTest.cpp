#include <gtest/gtest.h>

#include <cstring>

#include "game/app/ClientGameCenter.h"

namespace {

namespace protocol = game::MatchServerProtocol;

protocol::TableInfoRecord Record(std::uint32_t speed, const char* title, std::uint32_t hp0 = 100) {
    protocol::TableInfoRecord record;
    record.settings.speed = speed;
    record.settings.hp[0] = hp0;
    std::memcpy(record.title.data(), title, std::min<std::size_t>(std::strlen(title), 48));
    record.watch = 1;
    return record;
}

// The speed is kept within 30..60; the title is read up to its first zero or all 48 bytes.
TEST(ClientGameCenter, TableInfoSetsTheSettingsAndKeepsTheRest) {
    const std::string title48(48, 'T');
    struct Case {
        protocol::TableInfoRecord record;
        int speed;
        std::string title;
    } cases[] = {
        {Record(10, "slow"), 30, "slow"}, {Record(200, "fast"), 60, "fast"},
        {Record(50, ""), 50, ""},         {Record(60, title48.c_str()), 60, title48},
        {Record(60, "hp", 99), 60, "hp"},
    };
    for (const Case& c : cases) {
        game::CClientGameTable table;
        table.lastWinner = 1;
        table.queueLength = 3;
        table.SetInfo(c.record);
        EXPECT_EQ(c.speed, table.speed);
        EXPECT_EQ(c.title, table.title);
        EXPECT_TRUE(table.watchingAllowed);
        EXPECT_EQ(1, table.lastWinner);
        EXPECT_EQ(3, table.queueLength);
    }
}

// Seat names may come first: the table is made with its defaults; indexes from 64 on make none.
TEST(ClientGameCenter, TablesAreMadeOnFirstMentionWithinSixtyFour) {
    game::CClientGameCenter center;
    const gmlib::smart_ptr<game::CClientGameTable> table = center.MakeTable(5);
    ASSERT_FALSE(table.IsEmpty());
    table->SetSeatNames({protocol::NameField{'A', 'B', 'C'}, protocol::NameField{}});
    EXPECT_EQ("ABC", table->seatNames[0]);
    EXPECT_EQ("", table->seatNames[1]);
    EXPECT_EQ("", table->title);
    EXPECT_EQ(60, table->speed);
    EXPECT_EQ(100, table->lifePercent[1]);
    EXPECT_TRUE(table->meter[0]);
    EXPECT_EQ(-1, table->lastWinner);
    EXPECT_EQ(6u, center.tables.size());
    EXPECT_TRUE(center.FindTable(4).IsEmpty());
    EXPECT_EQ(table.get(), center.FindTable(5).get());
    EXPECT_EQ(table.get(), center.MakeTable(5).get());
    EXPECT_FALSE(center.MakeTable(63).IsEmpty());
    for (int index : {64, 1000, -1}) {
        EXPECT_TRUE(center.MakeTable(index).IsEmpty()) << index;
        EXPECT_TRUE(center.FindTable(index).IsEmpty()) << index;
    }
    EXPECT_EQ(64u, center.tables.size());
    // A full 12-byte name has no terminator.
    table->SetSeatNames({protocol::NameField{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
                         protocol::NameField{}});
    EXPECT_EQ("ABCDEFGHIJKL", table->seatNames[0]);
}

}  // namespace

// Server text is shown up to its last whole character: a double-byte character cut by the end of its
// field (title, seat name, notice) is left out, so that its lead byte pairs with nothing drawn after.
TEST(ClientGameCenter, ShownText_EndsOnAWholeCharacter) {
    struct Case {
        std::string text, shown;
    } const cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"ab\x82\xa0", "ab\x82\xa0"},  // a whole double-byte character
        {"ab\x82", "ab"},              // its lead byte alone at the end
        {"\x82\xa0\x82", "\x82\xa0"},
        {"\xa0\xdf", "\xa0\xdf"},  // single-byte katakana
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, game::ShownText(c.text)) << c.text;

    protocol::NameField name;
    name.fill('n');
    name[11] = '\x82';
    game::CClientGameTable table;
    table.SetSeatNames({name, name});
    EXPECT_EQ(std::string(11, 'n'), table.seatNames[1]);
}
