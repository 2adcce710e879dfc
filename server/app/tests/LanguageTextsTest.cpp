/*
 * Tests loading the server's help, caption and log texts from an ini file into a LanguageTexts,
 * and the replacement of the <br> line-break mark.
 */
#include <gtest/gtest.h>

#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"
#include "server/app/LanguageTexts.h"

namespace {

using game::LanguageTexts;

// Reads the shipped file under SERVER_DATA_DIR, turned into a Windows path, so any empty entry in
// it fails the test.
TEST(LanguageTexts, LoadLanguageTexts_ReadsTheShippedFile) {
    const LanguageTexts texts =
        game::LoadLanguageTexts(platform::FromHostPath(SERVER_DATA_DIR "/lang/server_lang.ini"));
    for (const std::wstring& text : texts.help) EXPECT_FALSE(text.empty());
    for (const std::wstring& text : texts.captions) EXPECT_FALSE(text.empty());
    for (const std::wstring& text : texts.messages) EXPECT_FALSE(text.empty());
    EXPECT_EQ(L"Start", texts.captions[0]);
    EXPECT_EQ(L"Stop", texts.stopCaption);
    EXPECT_EQ(L"Notify off", texts.notifyOffCaption);
    // Help texts break with a line feed, log messages with CR LF.
    EXPECT_NE(std::wstring::npos, texts.help[0].find(L".\nStopping"));
    EXPECT_NE(std::wstring::npos, texts.messages[game::kMessageBindError].find(L".\r\nAnother"));
}

TEST(LanguageTexts, LoadLanguageTexts_GivesEmptyTextsForAMissingFile) {
    platform::test::TempDir dir;
    const LanguageTexts texts = game::LoadLanguageTexts(dir.Win("lang/none.ini"));
    // A missing file gives empty strings rather than an error, even at caption index 9.
    EXPECT_TRUE(texts.captions[9].empty());
    EXPECT_TRUE(texts.messages[0].empty());
}

TEST(LanguageTexts, ReplaceLineBreaks_ReplacesEveryMark) {
    EXPECT_EQ(L"a\r\nb\r\n\r\n", game::ReplaceLineBreaks(L"a<br>b<br><br>", L"\r\n"));
    // Only the exact <br> mark is replaced; a tag that shares its start stays as it is.
    EXPECT_EQ(L"<b>", game::ReplaceLineBreaks(L"<b>", L"\n"));
}

}  // namespace
