// The clipboard's text (CF_TEXT: 8-bit text in the ANSI code page, 932).
#pragma once

#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Window.h"

constexpr UINT CF_TEXT = 1;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// With the clipboard open: the text as a null-terminated CF_TEXT block that the clipboard owns (valid
// until the clipboard is closed), or null when there is no text or for another format.
HANDLE GetClipboardData(UINT format);
// With the clipboard open: empties it (FALSE and ERROR_CLIPBOARD_NOT_OPEN otherwise).
BOOL EmptyClipboard();
// With the clipboard open: a null-terminated CF_TEXT block becomes the clipboard's text, and the
// clipboard owns (frees) the block. Null for another format, a null block or a closed clipboard.
HANDLE SetClipboardData(UINT format, HANDLE data);
