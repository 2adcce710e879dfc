/*
 * Reads the dialog's help, caption and message texts from an ini file, one section at a time. It
 * turns each "<br>" mark into the line end that the text's use needs: a line feed for help texts
 * and a carriage return with line feed for log box messages.
 */
#include "server/app/LanguageTexts.h"

#include "platform/win32/Profile.h"

namespace game {

namespace {

// These key tables are indexed in step with LanguageTexts::help, captions and messages, so their
// lengths must equal kHelpCount, kCaptionCount and kMessageCount.
constexpr const wchar_t* kHelpKeys[] = {L"Start",    L"Notify",      L"LoadNGIP",
                                        L"UserList", L"TableList",   L"TableInformation",
                                        L"Public",   L"AutoRestart", L"AutoReport"};
constexpr const wchar_t* kCaptionKeys[] = {
    L"Start",  L"Notify",      L"LoadNGIP",   L"UserList", L"TableList", L"TableInformation",
    L"Public", L"AutoRestart", L"AutoReport", L"Info"};
constexpr const wchar_t* kMessageKeys[] = {L"Stop",        L"Run",       L"PortError",
                                           L"SocketError", L"BindError", L"ErrorStop"};

std::wstring ReadText(const wchar_t* section, const wchar_t* key, const std::wstring& path) {
    wchar_t buffer[1024];
    // The empty default means a missing key or file gives an empty string, and a value longer than
    // the buffer is cut to fit it.
    GetPrivateProfileStringW(section, key, L"", buffer, 1024, path.c_str());
    return buffer;
}

}  // namespace

std::wstring ReplaceLineBreaks(const std::wstring& text, const std::wstring& lineEnd) {
    static const std::wstring mark = L"<br>";
    std::wstring result;
    std::size_t from = 0;
    // Each pass copies the text before the next mark, then the line end, and resumes after the
    // mark; for example, "a<br>b" with "\n" gives "a\nb".
    for (std::size_t at; (at = text.find(mark, from)) != std::wstring::npos; from = at + mark.size()) {
        result.append(text, from, at - from);
        result += lineEnd;
    }
    result.append(text, from);
    return result;
}

LanguageTexts LoadLanguageTexts(const std::wstring& path) {
    LanguageTexts texts;
    for (int i = 0; i < LanguageTexts::kHelpCount; ++i) {
        texts.help[i] = ReplaceLineBreaks(ReadText(L"INFO", kHelpKeys[i], path), L"\n");
    }
    for (int i = 0; i < LanguageTexts::kCaptionCount; ++i)
        texts.captions[i] = ReadText(L"TITLE", kCaptionKeys[i], path);
    texts.stopCaption = ReadText(L"TITLE", L"Stop", path);
    texts.notifyOffCaption = ReadText(L"TITLE", L"NotifyOff", path);
    for (int i = 0; i < LanguageTexts::kMessageCount; ++i) {
        texts.messages[i] = ReplaceLineBreaks(ReadText(L"MESSAGE", kMessageKeys[i], path), L"\r\n");
    }
    return texts;
}

}  // namespace game
