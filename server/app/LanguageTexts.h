// The dialog's texts from "lang\server_lang.ini": help texts (INFO), control captions (TITLE) and
// the log box messages (MESSAGE). Missing keys give empty texts; nothing is written to the file.
#pragma once

#include <array>
#include <string>

namespace game {

// Indexes of the MESSAGE texts.
enum ServerMessage {
    kMessageStop = 0,
    kMessageRun,
    kMessagePortError,
    kMessageSocketError,
    kMessageBindError,
    kMessageErrorStop
};

struct LanguageTexts {
    static constexpr int kHelpCount = 9;
    static constexpr int kCaptionCount = 10;
    static constexpr int kMessageCount = 6;

    // For the controls 1, 2, 3, 1009, 1010, 1011, 1015, 1013, 1014, with "<br>" as a line feed.
    std::array<std::wstring, kHelpCount> help;
    // For the controls 1, 2, 3, 1009, 1010, 1011, 1015, 1013, 1014 and 1012.
    std::array<std::wstring, kCaptionCount> captions;
    std::wstring stopCaption;       // button 1 while the server runs
    std::wstring notifyOffCaption;  // button 2 while the notification is on
    // By ServerMessage, with "<br>" as a carriage return and line feed.
    std::array<std::wstring, kMessageCount> messages;
};

// The controls that carry captions, in the order of LanguageTexts::captions (the first nine also
// carry the help texts).
inline constexpr std::array<int, LanguageTexts::kCaptionCount> kCaptionControls{1,    2,    3,    1009, 1010,
                                                                                1011, 1015, 1013, 1014, 1012};

// Reads the texts from the ini file at `path` (a full Win32-style path).
LanguageTexts LoadLanguageTexts(const std::wstring& path);

// Replaces every "<br>" in `text` by `lineEnd`.
std::wstring ReplaceLineBreaks(const std::wstring& text, const std::wstring& lineEnd);

}  // namespace game
