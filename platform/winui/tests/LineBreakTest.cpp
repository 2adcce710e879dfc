// The dialog's line breaking, on characters one unit wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winui/LineBreak.h"
#include "platform/winui/MessageBox.h"

namespace {

std::vector<std::wstring> Break(const std::wstring& text, float width) {
    return platform::winui::BreakLines(text, width, [](wchar_t) { return 1.0f; });
}

TEST(LineBreak, Table) {
    struct Case {
        const wchar_t* text;
        float width;
        std::vector<std::wstring> lines;
    } const cases[] = {
        {L"あいう", 3, {L"あいう"}},
        {L"あいうえお", 3, {L"あいう", L"えお"}},
        {L"あいう。", 4, {L"あいう。"}},                // fits: stays
        {L"ああああ。", 4, {L"あああ", L"あ。"}},       // a lone full stop takes its character along
        {L"あいう」。え", 4, {L"あい", L"う」。え"}},   // a run of closers, all with one character
        {L"あゲーム", 2, {L"あ", L"ゲー", L"ム"}},      // the long-vowel mark
        {L"。。。。。", 2, {L"。。", L"。。", L"。"}},  // no place to break: breaks where full
        {L"あい\nう", 5, {L"あい", L"う"}},             // a new line
        {L"あ\n\nい", 5, {L"あ", L"", L"い"}},          // an empty line keeps its place
        {L"", 5, {L""}},
        {L"TEST で音を確かめ", 6, {L"TEST で", L"音を確かめ"}},
        {L"状況を network_report.txt に", 20, {L"状況を", L"network_report.txt に"}},  // a word whole
        {L"network_report.txt", 10, {L"network_re", L"port.txt"}},  // longer than a line: where full
        {L"one two three", 7, {L"one two", L"three"}},              // spaces at a break are dropped
        {L"ab  cd", 2, {L"ab", L"cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lines, Break(c.text, c.width)) << c.text;
}

TEST(LineBreak, NoLineStartsWithClosingPunctuation) {
    for (const wchar_t closer : std::wstring(L"。、，．」』）】！？ー")) {
        EXPECT_TRUE(platform::winui::IsClosingPunctuation(closer));
        const std::wstring text = std::wstring(L"あいう") + closer + L"えおか" + closer;
        EXPECT_EQ((std::vector<std::wstring>{L"あい", std::wstring(L"う") + closer + L"え",
                                             L"おか" + std::wstring(1, closer)}),
                  Break(text, 3))
            << static_cast<int>(closer);
    }
    for (const wchar_t other : std::wstring(L"あ「（Aa1 \0", 8))
        EXPECT_FALSE(platform::winui::IsClosingPunctuation(other));
}

}  // namespace

// A message box's text: wide characters count 16 pixels, others 8; the text is unchanged but for
// the breaks, and a line of its own stays one.
TEST(LineBreak, MessageTextFitsTheWidth) {
    const std::wstring freeze =
        L"ゲームスレッドが5秒以上停止しました。何かエラーが起きたと考えられます。対戦中だった場合はリプレイフ"
        L"ァ"
        L"イルが生成されました。開発元へ報告をいただけると幸いです。";
    const std::wstring wrapped = platform::winui::WrapMessageText(freeze, 560);
    std::wstring joined;
    std::size_t lines = 0;
    for (std::size_t start = 0; start <= wrapped.size(); ++lines) {
        const std::size_t end = std::min(wrapped.find(L'\n', start), wrapped.size());
        const std::wstring line = wrapped.substr(start, end - start);
        int pixels = 0;
        for (wchar_t c : line) pixels += c < 0x2E80 ? 8 : 16;
        EXPECT_LE(pixels, 560) << lines;
        joined += line;
        start = end + 1;
    }
    EXPECT_EQ(freeze, joined);
    EXPECT_EQ(3u, lines);
    EXPECT_EQ(L"short\nlines", platform::winui::WrapMessageText(L"short\nlines", 560));
    EXPECT_EQ(L"player/00/output.x\nwas not found",
              platform::winui::WrapMessageText(L"player/00/output.x was not found", 160));
}
