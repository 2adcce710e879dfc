// The lines the winner of a match says: talk files per character ("talk/%02d/vs%02d.txt" against one
// opponent, "talk/%02d/normal.txt" in general), one weighted entry chosen by the battle's random
// generator for the kind of win.
//
// A talk file is Shift-JIS text; its lines are trimmed and empty ones skipped:
//   #KEY,WEIGHT   starts an entry of KEY with WEIGHT (added to KEY's total)
//   @KEY,WEIGHT   adds WEIGHT to KEY's total only: the share of draws that give no line from this file
//   other         a line of the entry last started
// KEY is one of 楽勝 (easy win), 通常 (normal), 辛勝 (narrow win); lines with another key are
// ignored. WEIGHT is read from its leading digits (after blanks); none gives 0.
//
// Simulation code: the number of draws is part of a match's deterministic sequence. Game thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/Random.h"

namespace game {

class TalkTable {
public:
    enum Key { kEasyWin = 0, kNormalWin = 1, kNarrowWin = 2, kKeyCount = 3 };

    struct Entry {
        std::int32_t weight = 0;
        std::vector<std::string> lines;
    };

    // The table of one file's text; text that is not a talk file gives an empty or partial table.
    static TalkTable Parse(const std::string& text);
    // The key of a win with the winner's life in permille: 1000 easy, 50 or less narrow.
    static Key KeyForLife(int lifePermille);

    // One draw of NextInt(total) when `key`'s total is above 0, none otherwise. The entry the draw
    // falls on, or null when it falls on the pass weight (or nothing was drawn).
    const Entry* Choose(Key key, gmlib::IRandom& random) const;

    const std::vector<Entry>& Entries(Key key) const { return entries[key]; }
    // Entry and pass weights of `key`, saturated at the largest int.
    std::int32_t Total(Key key) const { return totals[key]; }

private:
    std::vector<Entry> entries[kKeyCount];
    std::int32_t totals[kKeyCount] = {0, 0, 0};
};

// The winner's lines for the battle: the versus file first, then the general file, each drawing
// once from `random` when it has weight for the kind of win; the single line "……" when neither gives
// an entry. A file that cannot be read through `loader` counts as empty.
std::vector<std::string> ChooseVictoryTalk(common::IFileLoader& loader, gmlib::IRandom& random, int winner,
                                           int loser, int lifePermille);

}  // namespace game
