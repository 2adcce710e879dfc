/*
 * Parses talk files into weighted entries per kind of win and picks the winner's lines. Parse
 * groups lines under the entry last started and sums the weights per key. KeyForLife maps the
 * winner's life to a key, and Choose spends one random draw over that key's total.
 * ChooseVictoryTalk tries the versus file and then the general file.
 */
#include "game/battle/VictoryTalk.h"

#include <climits>
#include <cstdint>

#include "framework/StringUtil.h"
#include "game/characters/SystemText.h"

namespace game {

namespace {

constexpr std::int32_t kMaxWeight = INT32_MAX;

// Leading digits after blanks; saturates instead of overflowing.
std::int32_t ReadWeight(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Checked after each digit, so "99999999999" returns kMaxWeight before the 64-bit value
        // can grow further.
        if (value > kMaxWeight) return kMaxWeight;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t SaturatedAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > kMaxWeight ? kMaxWeight : static_cast<std::int32_t>(sum);
}

// The key that `name` names, or -1.
int KeyOf(const std::string& name) {
    // Built once, on the first call.
    static const std::string kNames[TalkTable::kKeyCount] = {SystemText(L"楽勝"), SystemText(L"通常"),
                                                             SystemText(L"辛勝")};
    for (int key = 0; key < TalkTable::kKeyCount; ++key) {
        if (name == kNames[key]) return key;
    }
    return -1;
}

}  // namespace

TalkTable TalkTable::Parse(const std::string& text) {
    TalkTable table;
    Entry* current = nullptr;  // the entry last started by a known header
    for (const std::string& raw : SplitString(text, '\n')) {
        const std::string line = TrimString(raw);
        if (line.empty()) continue;
        if (line[0] == '#' || line[0] == '@') {
            const std::vector<std::string> fields = SplitString(line, ',');
            // substr(1) drops the leading '#' or '@' before the key is looked up.
            const int key = KeyOf(fields[0].substr(1));
            // An unknown key leaves current unchanged, so text lines after it still join the
            // previous entry; an '@' line does the same.
            if (key < 0) continue;
            const std::int32_t weight = fields.size() > 1 ? ReadWeight(fields[1]) : 0;
            table.totals[key] = SaturatedAdd(table.totals[key], weight);
            if (line[0] == '#') {
                table.entries[key].push_back(Entry{weight, {}});
                current = &table.entries[key].back();
            }
            continue;
        }
        // Text before any entry has nowhere to go.
        if (current != nullptr) current->lines.push_back(line);
    }
    return table;
}

TalkTable::Key TalkTable::KeyForLife(int lifePermille) {
    if (lifePermille == 1000) return kEasyWin;
    if (lifePermille <= 50) return kNarrowWin;
    return kNormalWin;
}

const TalkTable::Entry* TalkTable::Choose(Key key, gmlib::IRandom& random) const {
    if (totals[key] <= 0) return nullptr;
    // With entry weights 3 and 5 and a pass weight of 2, the total is 10: r of 0..2 picks the
    // first entry, 3..7 the second, and 8..9 gives nothing.
    std::int32_t r = random.NextInt(totals[key]);
    for (const Entry& entry : entries[key]) {
        if (r < entry.weight) return &entry;
        r -= entry.weight;
    }
    return nullptr;
}

std::vector<std::string> ChooseVictoryTalk(common::IFileLoader& loader, gmlib::IRandom& random, int winner,
                                           int loser, int lifePermille) {
    const TalkTable::Key key = TalkTable::KeyForLife(lifePermille);
    const std::wstring files[] = {FormatWString(L"talk/%02d/vs%02d.txt", winner, loser),
                                  FormatWString(L"talk/%02d/normal.txt", winner)};
    for (const std::wstring& name : files) {
        std::vector<std::uint8_t> bytes;
        // A failed load parses as an empty table, whose Choose returns without drawing, so a
        // missing file uses up no random number.
        if (loader.Load(bytes, name, 0, 0) != 0) bytes.clear();
        const TalkTable table = TalkTable::Parse(std::string(bytes.begin(), bytes.end()));
        // When the versus file's draw lands on its pass weight, the general file draws again, so
        // one win can take two draws.
        if (const TalkTable::Entry* entry = table.Choose(key, random)) return entry->lines;
    }
    return {SystemText(L"……")};
}

}  // namespace game
