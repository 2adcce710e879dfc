#include <gtest/gtest.h>

#include <vector>

#include "platform/winui/MessageBox.h"
#include "platform/winui/MessageBoxDisplay.h"

namespace {

// What a key answers in SDL's box: the first button that the key's flag marks; 0 when none.
int Answer(const std::vector<SDL_MessageBoxButtonData>& buttons, Uint32 keyFlag) {
    for (const SDL_MessageBoxButtonData& button : buttons)
        if (button.flags & keyFlag) return button.buttonid;
    return 0;
}

struct KeyCase {
    UINT type;
    int enter;
    int escape;  // 0: Esc does nothing
};

// As a Windows box answers them, icons not mattering.
constexpr KeyCase kCases[] = {
    {MB_OK, IDOK, IDOK},
    {MB_OK | MB_ICONERROR, IDOK, IDOK},
    {MB_OKCANCEL | MB_ICONWARNING, IDOK, IDCANCEL},
    {MB_YESNOCANCEL, IDYES, IDCANCEL},
    {MB_YESNO | MB_ICONINFORMATION, IDYES, 0},
};

TEST(SdlMessageBox, EnterAnswersTheDefaultButtonAndEscCancelOrTheOnlyOk) {
    for (const KeyCase& box : kCases) {
        const std::vector<SDL_MessageBoxButtonData> buttons = platform::winui::SdlMessageBoxButtons(box.type);
        EXPECT_EQ(Answer(buttons, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT), box.enter) << "type " << box.type;
        EXPECT_EQ(Answer(buttons, SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT), box.escape)
            << "type " << box.type;
    }
}

}  // namespace
