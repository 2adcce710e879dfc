#include "game/app/SettingsDialogView.h"

#include <imgui.h>

#include <string>

#include "framework/SmartPtr.h"
#include "game/app/Config.h"
#include "game/app/FileLoader.h"
#include "graphics/DirectSound.h"
#include "graphics/SoundBuffer.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/CodePage.h"
#include "platform/winui/Desktop.h"
#include "platform/winui/LineBreak.h"

namespace game {

namespace {

using Kind = DialogControlKind;

// Whether the adapter can draw windowed with two samples, colour and D16 depth alike.
bool AntiAliasingSupported() {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) return false;
    D3DDISPLAYMODE mode{};
    bool supported = d3d->GetAdapterDisplayMode(0, &mode) == D3D_OK &&
                     d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, mode.Format, TRUE,
                                                     D3DMULTISAMPLE_2_SAMPLES, nullptr) == D3D_OK &&
                     d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D16, TRUE,
                                                     D3DMULTISAMPLE_2_SAMPLES, nullptr) == D3D_OK;
    d3d->Release();
    return supported;
}

std::string Utf8(const std::wstring& text) {
    return platform::WideToUtf8(text);
}

ImVec2 Pixels(int x, int y) {
    return ImVec2(x * kDialogUnitPixels, y * kDialogUnitPixels);
}

// ImGui tells widgets apart by their labels: the control id keeps equal captions apart.
std::string Label(const DialogControl& control) {
    return Utf8(control.caption) + "##" + std::to_string(control.id);
}

// `text` broken into lines of the current font that fit `width` pixels.
std::wstring WrapText(const std::wstring& text, float width) {
    const ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const std::vector<std::wstring> lines = platform::winui::BreakLines(
        text, width, [&](wchar_t c) { return font->GetCharAdvance(static_cast<ImWchar>(c)) * scale; });
    std::wstring wrapped;
    for (std::size_t i = 0; i < lines.size(); ++i) wrapped += (i == 0 ? L"" : L"\n") + lines[i];
    return wrapped;
}

void DrawGroupBox(const DialogControl& control) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 topLeft = Pixels(control.rect.x, control.rect.y);
    const ImVec2 bottomRight =
        Pixels(control.rect.x + control.rect.width, control.rect.y + control.rect.height);
    const float half = ImGui::GetFontSize() / 2;
    draw->AddRect(ImVec2(topLeft.x, topLeft.y + half), bottomRight, ImGui::GetColorU32(ImGuiCol_Border));
    const std::string caption = Utf8(control.caption);
    if (caption.empty()) return;
    const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
    const ImVec2 at(topLeft.x + 8, topLeft.y);
    draw->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + size.x + 2, at.y + size.y),
                        ImGui::GetColorU32(ImGuiCol_WindowBg));
    draw->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), caption.c_str());
}

void DrawControl(CSettingsDialog& model, const DialogControl& control) {
    if (control.kind == Kind::GroupBox) {
        DrawGroupBox(control);
        return;
    }
    ImGui::SetCursorPos(Pixels(control.rect.x, control.rect.y));
    const float width = control.rect.width * kDialogUnitPixels;
    ImGui::BeginDisabled(!control.enabled);
    switch (control.kind) {
        case Kind::DefaultButton:
        case Kind::Button:
            if (ImGui::Button(Label(control).c_str(), ImVec2(width, control.rect.height * kDialogUnitPixels)))
                model.Command(control.id);
            break;
        case Kind::CheckBox: {
            bool checked = control.checked;
            if (ImGui::Checkbox(Label(control).c_str(), &checked)) model.SetCheck(control.id, checked);
            break;
        }
        case Kind::RadioButton:
            if (ImGui::RadioButton(Label(control).c_str(), control.checked)) model.SetCheck(control.id, true);
            break;
        case Kind::DropDownList: {
            ImGui::SetNextItemWidth(width);
            const bool selected =
                control.selection >= 0 && control.selection < static_cast<int>(control.items.size());
            const std::string preview = selected ? Utf8(control.items[control.selection]) : std::string();
            const std::string id = "##" + std::to_string(control.id);
            if (ImGui::BeginCombo(id.c_str(), preview.c_str())) {
                for (int i = 0; i < static_cast<int>(control.items.size()); ++i) {
                    const std::string item = Utf8(control.items[i]) + "##" + std::to_string(i);
                    if (ImGui::Selectable(item.c_str(), i == control.selection)) model.Select(control.id, i);
                }
                ImGui::EndCombo();
            }
            break;
        }
        case Kind::TrackBar: {
            ImGui::SetNextItemWidth(width);
            int position = control.position;
            const std::string id = "##" + std::to_string(control.id);
            if (ImGui::SliderInt(id.c_str(), &position, control.rangeMin, control.rangeMax, ""))
                model.SetPosition(control.id, position);
            break;
        }
        case Kind::StaticText:
            ImGui::TextUnformatted(Utf8(WrapText(control.caption, width)).c_str());
            break;
        case Kind::GroupBox:
            break;
    }
    ImGui::EndDisabled();
}

}  // namespace

platform::imgui::WindowOptions SettingsDialogWindow(const CSettingsDialog& model) {
    platform::imgui::WindowOptions options;
    options.title = Utf8(model.Caption());
    options.width = static_cast<int>(CSettingsDialog::kWidth * kDialogUnitPixels);
    options.height = static_cast<int>(CSettingsDialog::kHeight * kDialogUnitPixels);
    options.faceName = Utf8(CSettingsDialog::kFontName);
    options.fontPixels =
        7 * kDialogUnitPixels;  // a little below the face's 8 units: the longest captions fit
    std::wstring glyphs = model.Caption();
    for (const DialogControl& control : model.Controls()) {
        glyphs += control.caption;
        for (const std::wstring& item : control.items) glyphs += item;
    }
    for (const std::wstring& text : model.Explanations()) glyphs += text;
    options.glyphText = Utf8(glyphs);
    return options;
}

bool DrawSettingsDialog(CSettingsDialog& model, const platform::imgui::FrameInput& input) {
    if (input.closeRequested) model.Close();
    if (model.Ended()) return false;
    model.Tick(input.pointerX < 0 ? -1 : static_cast<int>(input.pointerX / kDialogUnitPixels),
               input.pointerY < 0 ? -1 : static_cast<int>(input.pointerY / kDialogUnitPixels));

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 2));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##settings", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // A copy: a change may rebuild the model's list while it is walked.
    const std::vector<DialogControl> controls = model.Controls();
    for (const DialogControl& control : controls) DrawControl(model, control);
    ImGui::End();
    ImGui::PopStyleVar(3);
    return !model.Ended();
}

int RunSettingsDialog(CSettingsDialog& model) {
    const bool shown = platform::imgui::RunWindow(
        SettingsDialogWindow(model),
        [&](const platform::imgui::FrameInput& input) { return DrawSettingsDialog(model, input); });
    return shown ? model.Result() : 0;
}

int ShowStartupSettingsDialog() {
    FileLoader& files = FileLoader::GetInstance();
    files.Push(L"common/");
    gmlib::smart_ptr<dxlib::ISoundBuffer> testSound(
        dxlib::DirectSound::GetInstance()->LoadSound(&files, L"cursor03.wav"));
    files.Pop();
    CSettingsDialog model(CConfig::GetInstance(), GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN), AntiAliasingSupported(), [&testSound](int volume) {
                              if (testSound.IsEmpty()) return;
                              dxlib::DirectSound::GetInstance()->SetGlobalVolume(volume);
                              testSound->Play(0);
                          });
    return RunSettingsDialog(model);
}

}  // namespace game
