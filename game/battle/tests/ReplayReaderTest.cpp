#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/ReplayCodec.h"
#include "game/battle/ReplayFile.h"
#include "game/battle/tests/ReplayTestSupport.h"

namespace {

using game::ReplayFile;
using game::ReplayHeader;
using replaytest::MakeFile;
using replaytest::MakeInfo;
using replaytest::MakeMatch;
using replaytest::MakeRound;
using replaytest::ToDisk;

const std::string kHeaderText = ReplayFile::FormatHeaderText(MakeInfo(), MakeMatch());

ReplayHeader ValidHeader(int roundCount) {
    game::ReplayMatch match = MakeMatch();
    match.roundCount = roundCount;
    return ReplayFile::MakeHeader(MakeInfo(), match);
}

std::string WrittenText() {
    return ReplayFile::Serialize(MakeInfo(), MakeMatch(),
                                 {MakeRound(1, {3, 3}, {4, 4}), MakeRound(2, {5}, {6})});
}

// A header as the list shows it before anything is read: defaults over a marker in an untouched field.
ReplayHeader Preset() {
    ReplayHeader header;
    header.stageId = 99;
    ReplayFile::SetHeaderDefaults(header);
    return header;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(ReplayReader, SetHeaderDefaults_TouchesOnlyItsFields) {
    const ReplayHeader h = Preset();
    EXPECT_EQ(0u, h.magic);
    EXPECT_EQ(60, h.gameSpeed);
    EXPECT_EQ(100, h.lifePercent[0]);
    EXPECT_EQ(100, h.lifePercent[1]);
    EXPECT_EQ(100, h.secondPercent[0]);
    EXPECT_EQ(100, h.secondPercent[1]);
    EXPECT_EQ(1, h.sideFlag[0]);
    EXPECT_EQ(1, h.sideFlag[1]);
    EXPECT_EQ(99, h.stageId);
}

TEST(ReplayReader, TextLayer_LineEndsAndLongLines) {
    std::string headerText;
    std::vector<std::uint8_t> binary;
    // Text mode: CR LF on disk is LF in memory; a lone CR stays and spoils the first line.
    const std::string text = WrittenText();
    EXPECT_EQ(0, ReplayFile::ReadTextHeaderText(text, headerText, binary));
    EXPECT_EQ(kHeaderText, headerText);

    game::ReplayHeader header;
    std::vector<game::RoundRecord> rounds;
    EXPECT_EQ(0, ReplayFile::LoadBytes(ToDisk(text), header, rounds));
    EXPECT_EQ(0, ReplayFile::LoadBytes(Bytes(text), header, rounds));  // LF alone on disk reads the same
    std::string loneCr = text;
    loneCr.insert(loneCr.find('\n'), "\r\r");
    std::string reason;
    EXPECT_EQ(1, ReplayFile::LoadBytes(Bytes(loneCr), header, rounds, &reason));
    EXPECT_EQ("the first line is not \"#game=tornelix\"", reason);

    // A header line of any length is kept byte for byte and covered by the checksum.
    game::BattleInfo info = MakeInfo();
    info.playerName[0] = std::string(1000, 'n') + "<EOH>";
    game::ReplayMatch noRounds = MakeMatch();
    noRounds.roundCount = 0;
    const std::string longText = ReplayFile::Serialize(info, noRounds, {});
    EXPECT_EQ(0, ReplayFile::ReadTextHeaderText(longText, headerText, binary));
    EXPECT_NE(std::string::npos, headerText.find("#1,name=" + info.playerName[0] + "\n"));
    EXPECT_EQ(0, ReplayFile::LoadBytes(ToDisk(longText), header, rounds, &reason)) << reason;
    EXPECT_EQ(std::string(12, 'n'), ReplayFile::GetPlayerName(header, 0));
}

TEST(ReplayReader, TextLayer_Failures) {
    const std::string text = WrittenText();
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"empty file", "", 2},
        {"first line with a trailing blank", "#game=tornelix \n" + text.substr(15), 2},
        {"first line in another case", "#GAME=tornelix\n" + text.substr(15), 2},
        {"first line without line end", "#game=tornelix", 2},
        {"no <EOH>", text.substr(0, text.find("<EOH>")), 3},
        {"<EOH> without line end", text.substr(0, text.find("<EOH>") + 5), 3},
        {"<EOH> with a blank",
         text.substr(0, text.find("<EOH>") + 5) + " \n" + text.substr(text.find("<EOH>") + 6), 3},
    };
    for (const Case& c : cases) {
        std::string headerText = "kept";
        std::vector<std::uint8_t> binary = {1};
        EXPECT_EQ(c.result, ReplayFile::ReadTextHeaderText(c.text, headerText, binary)) << c.what;
        EXPECT_EQ("kept", headerText) << c.what;
        game::ReplayHeader header;
        std::vector<game::RoundRecord> rounds;
        EXPECT_EQ(1, ReplayFile::LoadBytes(ToDisk(c.text), header, rounds)) << c.what;
    }
    std::string headerText;
    std::vector<std::uint8_t> binary;
    EXPECT_EQ(1, ReplayFile::ReadTextHeader("no/such/file.rep", headerText, binary));
}

// Every check of the full loader, each on a file that passes all the others.
TEST(ReplayReader, Load_RejectsEachMalformedPart) {
    auto withHeader = [](auto change) {
        ReplayHeader h = ValidHeader(0);
        change(h);
        return MakeFile(kHeaderText, h, {});
    };
    std::vector<std::uint8_t> tiny =
        ToDisk(kHeaderText + replaytest::ToText({0, 'R', 'E', 'P', 0, 0, 0, 0, 1, 2, 3}));
    std::vector<std::uint8_t> shortOfChecksum =
        ToDisk(kHeaderText + replaytest::ToText(std::vector<std::uint8_t>(111)));
    std::vector<std::uint8_t> badFileCrc = MakeFile(kHeaderText, ValidHeader(0), {});
    // The character before the closing "=" carries the file checksum's last bits.
    std::uint8_t& last = badFileCrc[badFileCrc.size() - 4];
    last = last == 'A' ? 'E' : 'A';
    const ReplayHeader one = ValidHeader(1);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int result;
        std::string reason;
    };
    const Case cases[] = {
        {"no rounds", MakeFile(kHeaderText, ValidHeader(0), {}), 0, ""},
        {"binary shorter than 16", tiny, 2, "binary part shorter than 16 bytes"},
        {"Base64 damaged", ToDisk(kHeaderText + "AAAA\nAA\n"), 2,
         "the Base64 text after \"<EOH>\" is damaged: it does not decode"},
        {"magic", withHeader([](ReplayHeader& h) { h.magic = 0x50455201; }), 2, "wrong magic"},
        {"header size 109", withHeader([](ReplayHeader& h) { h.headerSize = 109; }), 2, "bad header size"},
        {"header size 15", withHeader([](ReplayHeader& h) { h.headerSize = 15; }), 2, "bad header size"},
        {"header size 100", withHeader([](ReplayHeader& h) { h.headerSize = 100; }), 2,
         "header checksum mismatch"},
        {"shorter than 112", shortOfChecksum, 2, "wrong magic"},
        {"character 8", withHeader([](ReplayHeader& h) { h.characterId[1] = 8; }), 2,
         "character or stage id outside 0-7"},
        {"character -1", withHeader([](ReplayHeader& h) { h.characterId[0] = -1; }), 2,
         "character or stage id outside 0-7"},
        {"stage 8", withHeader([](ReplayHeader& h) { h.stageId = 8; }), 2,
         "character or stage id outside 0-7"},
        {"life percent -1", withHeader([](ReplayHeader& h) { h.lifePercent[0] = -1; }), 2,
         "life or recovery percent outside 50-150"},
        {"life percent 49", withHeader([](ReplayHeader& h) { h.lifePercent[1] = 49; }), 2,
         "life or recovery percent outside 50-150"},
        {"recovery percent 151", withHeader([](ReplayHeader& h) { h.secondPercent[0] = 151; }), 2,
         "life or recovery percent outside 50-150"},
        {"recovery percent 0", withHeader([](ReplayHeader& h) { h.secondPercent[1] = 0; }), 2,
         "life or recovery percent outside 50-150"},
        {"percents at the table limits", withHeader([](ReplayHeader& h) {
             h.lifePercent[0] = h.secondPercent[1] = 50;
             h.lifePercent[1] = h.secondPercent[0] = 150;
         }),
         0, ""},
        {"file checksum", badFileCrc, 2, "file checksum mismatch"},
        {"round count -1", withHeader([](ReplayHeader& h) { h.roundCount = -1; }), 3,
         "round count -1 out of range"},
        {"round count beyond the data", withHeader([](ReplayHeader& h) { h.roundCount = 0x7FFFFFFF; }), 3,
         "round count 2147483647 out of range"},
        {"round entry short", MakeFile(kHeaderText, one, {1, 0, 0, 0}), 3,
         "round 0: entry runs past the file checksum"},
        {"log length missing", MakeFile(kHeaderText, one, {1, 0, 0, 0, 2}), 3,
         "round 0: log 0: length runs past the file checksum"},
        {"log past the checksum", MakeFile(kHeaderText, one, {1, 0, 0, 0, 2, 16, 7, 2}), 3,
         "round 0: log 0: runs past the file checksum"},
        {"log length 12", MakeFile(kHeaderText, one, {1, 0, 0, 0, 2, 12, 7, 2, 0, 0}), 3,
         "round 0: log 0: length not a multiple of 8"},
        {"runs exceed frames", MakeFile(kHeaderText, one, {1, 0, 0, 0, 2, 8, 7, 2, 8, 7, 3}), 3,
         "round 0: log 1: runs exceed the frame count"},
        {"frame count -1", MakeFile(kHeaderText, one, {1, 0, 0, 0, 0xFFFFFFFF, 0, 0}), 3,
         "round 0: frame count -1 out of range"},
        {"frame count beyond the limit",
         MakeFile(kHeaderText, one, {1, 0, 0, 0, 0x400001, 8, 7, 0x400001, 0}), 3,
         "round 0: frame count 4194305 out of range"},
        {"frames at the limit", MakeFile(kHeaderText, one, {1, 0, 0, 0, 0x400000, 8, 7, 0x400000, 0}), 0, ""},
    };
    for (const Case& c : cases) {
        ReplayHeader header;
        header.stageId = 42;
        std::vector<game::RoundRecord> rounds(5);
        std::string reason;
        const int result = ReplayFile::LoadBytes(c.file, header, rounds, &reason);
        EXPECT_EQ(c.result, result) << c.what;
        if (result != 0) {
            EXPECT_EQ(c.reason, reason) << c.what;
            EXPECT_EQ(5u, rounds.size()) << c.what;
            EXPECT_EQ(0u, header.magic) << c.what;  // the defaults were set
            EXPECT_EQ(60, header.gameSpeed) << c.what;
            EXPECT_EQ(42, header.stageId) << c.what;
        }
    }
}

TEST(ReplayReader, Load_RunsShorterThanTheFramesLeaveZeros) {
    ReplayHeader header;
    std::vector<game::RoundRecord> rounds;
    ASSERT_EQ(0, ReplayFile::LoadBytes(MakeFile(kHeaderText, ValidHeader(1), {9, 1, 0, 2, 4, 8, 7, 2, 0}),
                                       header, rounds));
    ASSERT_EQ(1u, rounds.size());
    EXPECT_EQ(9u, rounds[0].seed);
    EXPECT_EQ(1, rounds[0].wins[0]);
    EXPECT_EQ(2, rounds[0].result);
    EXPECT_EQ((std::deque<std::uint32_t>{7, 7, 0, 0}), rounds[0].padLog[0]);
    EXPECT_EQ((std::deque<std::uint32_t>{0, 0, 0, 0}), rounds[0].padLog[1]);
}

TEST(ReplayReader, Load_AnyChangeOfTheHeaderTextFails) {
    const std::string text = WrittenText();
    const std::size_t end = kHeaderText.size() - 6;  // the "<EOH>" line itself must stay
    for (std::size_t i = 15; i < end; ++i) {
        if (text[i] == '\n') continue;
        std::string changed = text;
        changed[i] = text[i] == ' ' ? '_' : ' ';
        ReplayHeader header;
        std::vector<game::RoundRecord> rounds;
        std::string reason;
        ASSERT_EQ(2, ReplayFile::LoadBytes(ToDisk(changed), header, rounds, &reason)) << i;
        EXPECT_EQ("file checksum mismatch", reason);
    }
}

TEST(ReplayReader, LoadHeader_ListsFilesWithDamagedRounds) {
    // Rounds cut short: the full loader refuses, the list still shows the header.
    const std::vector<std::uint8_t> damaged = MakeFile(kHeaderText, ValidHeader(3), {1, 0, 0, 0, 2});
    ReplayHeader header = Preset();
    std::vector<game::RoundRecord> rounds;
    EXPECT_EQ(3, ReplayFile::LoadBytes(damaged, header, rounds));
    header = Preset();
    EXPECT_EQ(0, ReplayFile::LoadHeaderBytes(damaged, header));
    EXPECT_EQ(ReplayFile::kMagic, header.magic);
    EXPECT_EQ(5, header.stageId);
    EXPECT_EQ(50, header.gameSpeed);
    EXPECT_EQ("Alice", ReplayFile::GetPlayerName(header, 0));

    // A bad header checksum keeps the preset values.
    ReplayHeader h = ValidHeader(0);
    h.headerSize = 100;
    header = Preset();
    EXPECT_NE(0, ReplayFile::LoadHeaderBytes(MakeFile(kHeaderText, h, {}), header));
    EXPECT_EQ(0u, header.magic);
    EXPECT_EQ(60, header.gameSpeed);
    EXPECT_EQ(99, header.stageId);

    header = Preset();
    EXPECT_NE(0, ReplayFile::LoadHeader("no/such/file.rep", header));
    EXPECT_EQ(99, header.stageId);
}

// The raw form: the binary part without the text layer, scrambled the same way.
std::vector<std::uint8_t> RawNew(ReplayHeader h, std::uint32_t size, bool breakCrc = false) {
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(size, 108));
    h.headerSize = size;
    game::StoreReplayHeader(h, bytes.data());
    bytes.resize(size);
    game::AppendReplayWord(bytes, gmlib::Crc32Mpeg2(bytes.data(), size) ^ (breakCrc ? 1 : 0));
    game::AppendReplayWord(bytes, 0x12345678);  // anything may follow
    game::ScrambleReplay(bytes, h.seed);
    return bytes;
}

std::vector<std::uint8_t> RawOld(const ReplayHeader& h, std::uint32_t version) {
    std::uint8_t full[108];
    game::StoreReplayHeader(h, full);
    std::vector<std::uint8_t> bytes(full, full + 8);
    game::AppendReplayWord(bytes, version);
    bytes.insert(bytes.end(), full + 16, full + 80);
    game::AppendReplayWord(bytes, gmlib::Crc32Mpeg2(bytes.data(), bytes.size()));
    game::ScrambleReplay(bytes, h.seed);
    return bytes;
}

TEST(ReplayReader, ReadBinary_RawForms) {
    const ReplayHeader valid = ValidHeader(2);
    const std::vector<std::uint8_t> current = RawNew(valid, 108);
    const std::vector<std::uint8_t> old = RawOld(valid, 0x10000);
    ReplayHeader wrongStage = valid;
    wrongStage.stageId = 9;
    ReplayHeader negativeLife = valid;
    negativeLife.lifePercent[1] = -100;
    std::vector<std::uint8_t> wrongMagic = RawNew(valid, 108);
    wrongMagic[1] = 'r';
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int result;
    };
    const Case cases[] = {
        {"current layout", RawNew(valid, 108), 0},
        {"longer header", RawNew(valid, 120), 0},
        {"header shorter than 108", RawNew(valid, 104), 1},
        {"old layout", RawOld(valid, 0x101FF), 0},
        {"shorter than 16", std::vector<std::uint8_t>(current.begin(), current.begin() + 15), 1},
        {"cut before its checksum", std::vector<std::uint8_t>(current.begin(), current.begin() + 111), 1},
        {"old layout cut", std::vector<std::uint8_t>(old.begin(), old.begin() + 79), 1},
        {"wrong magic", wrongMagic, 1},
        {"checksum", RawNew(valid, 108, true), 2},
        {"stage outside 0-7", RawNew(wrongStage, 108), 3},
        {"life percent outside 50-150", RawNew(negativeLife, 108), 4},
    };
    for (const Case& c : cases) {
        ReplayHeader header = Preset();
        EXPECT_EQ(c.result, ReplayFile::ReadBinaryBytes(c.file, header)) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(99, header.stageId) << c.what;
            continue;
        }
        EXPECT_EQ(5, header.stageId) << c.what;
        EXPECT_EQ("Alice", ReplayFile::GetPlayerName(header, 0)) << c.what;
        EXPECT_EQ(2, header.roundCount) << c.what;
        EXPECT_EQ(2, header.roundsToWin) << c.what;
        // The list falls back to the raw form; the full loader never plays it.
        ReplayHeader listed = Preset();
        EXPECT_EQ(0, ReplayFile::LoadHeaderBytes(c.file, listed)) << c.what;
        EXPECT_EQ(header.seed, listed.seed) << c.what;
        std::vector<game::RoundRecord> rounds;
        EXPECT_EQ(1, ReplayFile::LoadBytes(c.file, listed, rounds)) << c.what;
    }
    // The old layout has no speed, percents or side flags: they keep their defaults.
    ReplayHeader fromOld = Preset();
    ASSERT_EQ(0, ReplayFile::ReadBinaryBytes(RawOld(valid, 0x10100), fromOld));
    EXPECT_EQ(0x10100u, fromOld.version);
    EXPECT_EQ(60, fromOld.gameSpeed);
    EXPECT_EQ(100, fromOld.lifePercent[0]);
    EXPECT_EQ(100, fromOld.secondPercent[1]);
    EXPECT_EQ(1, fromOld.sideFlag[1]);
    ReplayHeader fromCurrent = Preset();
    ASSERT_EQ(0, ReplayFile::ReadBinaryBytes(current, fromCurrent));
    EXPECT_EQ(50, fromCurrent.gameSpeed);
    EXPECT_EQ(0, fromCurrent.sideFlag[1]);
}

}  // namespace
