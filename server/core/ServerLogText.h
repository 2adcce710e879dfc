// The server's log texts, each written once in readable form and converted to Shift-JIS (code page
// 932) in one place, on first use. A text reads as the Shift-JIS printf format it stands for, so it
// goes wherever a format goes. "%s" takes the user's name (12 characters, space-padded); the address
// texts take the four numbers a, b, c, d of the address, or a and b where only those are logged.
#pragma once

namespace game {

class LogText {
public:
    constexpr explicit LogText(const wchar_t* readable) : readable(readable) {}
    const wchar_t* Readable() const { return readable; }
    // The Shift-JIS text; the same pointer for the life of the process.
    const char* Sjis() const;
    operator const char*() const { return Sjis(); }

private:
    const wchar_t* readable;
};

// Disconnections of a user, logged with its name.
inline constexpr LogText kLogPingTimeout{L"%s を切断しました（PINGタイムアウト）"};
inline constexpr LogText kLogSerialError{L"%s を切断しました（送信順番不整合エラー）"};
inline constexpr LogText kLogInvalidTable{L"%s を切断しました（不正テーブルエラー）"};
inline constexpr LogText kLogInvalidSeat{L"%s を切断しました（不正着席エラー）"};
inline constexpr LogText kLogInvalidLeave{L"%s を切断しました（不正離席エラー）"};
inline constexpr LogText kLogInvalidCharacterSelect{L"%s を切断しました（不正キャラクターセレクトエラー）"};
inline constexpr LogText kLogInvalidLoading{L"%s を切断しました（不正ローディングエラー）"};
inline constexpr LogText kLogInvalidWatch{L"%s を切断しました（不正観戦エラー）"};
inline constexpr LogText kLogInvalidStopWatching{L"%s を切断しました（不正観戦キャンセルエラー）"};
inline constexpr LogText kLogInvalidMessage{L"%s を切断しました（不正送信エラー）"};
inline constexpr LogText kLogReceiveTimeout{L"%s を切断しました（通信タイムアウト）"};
inline constexpr LogText kLogCharacterSelectTimeout{L"%s を切断しました（キャラクターセレクトタイムアウト）"};
inline constexpr LogText kLogLoadingTimeout{L"%s を切断しました（ローディングタイムアウト）"};
inline constexpr LogText kLogReadyTimeout{L"%s を切断しました（対戦準備タイムアウト）"};
inline constexpr LogText kLogInputOverflow{L"%s を切断しました（受信バッファ超過エラー）"};
inline constexpr LogText kLogOutputOverflow{L"%s を切断しました（送信バッファ超過エラー）"};

// Refusals and admissions, logged with the address.
inline constexpr LogText kLogMirrorRefused{
    L"%d.%d.%d.%d : MirrorIPとして許可されていないIPからのアクセスのため拒否しました。"};
inline constexpr LogText kLogTooSoon{L"%d.%d.%d.%d : 短時間連続アクセスのため拒否しました。"};
inline constexpr LogText kLogNgRefused{L"%d.%d.%d.%d : NGIPからのアクセスのため拒否しました。"};
inline constexpr LogText kLogSameAddressLimit{
    L"%d.%d.%d.%d : 同IPからの同時接続数制限にひっかかったため拒否しました。"};
inline constexpr LogText kLogConnected{L"%d.%d.*.* : 接続成功"};
inline constexpr LogText kLogUserLimit{L"%d.%d.*.* : ユーザー数制限にひっかかったため拒否しました。"};

// Every text above, for checks of the whole table.
inline constexpr const LogText* kAllLogTexts[] = {
    &kLogPingTimeout,    &kLogSerialError,      &kLogInvalidTable,
    &kLogInvalidSeat,    &kLogInvalidLeave,     &kLogInvalidCharacterSelect,
    &kLogInvalidLoading, &kLogInvalidWatch,     &kLogInvalidStopWatching,
    &kLogInvalidMessage, &kLogReceiveTimeout,   &kLogCharacterSelectTimeout,
    &kLogLoadingTimeout, &kLogReadyTimeout,     &kLogInputOverflow,
    &kLogOutputOverflow, &kLogMirrorRefused,    &kLogTooSoon,
    &kLogNgRefused,      &kLogSameAddressLimit, &kLogConnected,
    &kLogUserLimit,
};

}  // namespace game
