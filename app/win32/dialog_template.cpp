#include "app/win32/dialog_template.h"

#include "app/dialog_model.h"

#include <iterator>

namespace win32 {
namespace {

using Model = ExtractorDialogModel;

// The predefined window classes, by the atoms a template names them with.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

struct KindStyle {
    WORD windowClass;
    DWORD style;
};

KindStyle StyleOfKind(Model::ControlKind kind) {
    switch (kind) {
    case Model::ControlKind::Label:
        return {kStaticClass, SS_LEFT};
    case Model::ControlKind::Edit:
        return {kEditClass, ES_LEFT};
    case Model::ControlKind::Button:
        return {kButtonClass, BS_PUSHBUTTON};
    case Model::ControlKind::Radio:
        return {kButtonClass, BS_AUTORADIOBUTTON};
    case Model::ControlKind::DefaultButton:
        break;
    }
    return {kButtonClass, BS_DEFPUSHBUTTON};
}

DWORD WindowStyle(const Model::ControlTemplate& control) {
    DWORD style = WS_CHILD | WS_VISIBLE | StyleOfKind(control.kind).style;
    if (control.styles & Model::kGroup) style |= WS_GROUP;
    if (control.styles & Model::kTabStop) style |= WS_TABSTOP;
    if (control.styles & Model::kBorder) style |= WS_BORDER;
    if (control.styles & Model::kAutoHorzScroll) style |= ES_AUTOHSCROLL;
    return style;
}

// Positions and sizes are signed 16-bit dialog units.
WORD Units(int value) { return static_cast<WORD>(static_cast<short>(value)); }

}  // namespace

DialogTemplate::DialogTemplate() {
    // The dialog: style, extended style, control count, position and size, then no menu, the
    // standard dialog class, the caption and the font.
    AddDword(kDialogStyle);
    AddDword(0);
    Add(static_cast<WORD>(std::size(Model::kControls)));
    for (const int value : {0, 0, Model::kDialogWidth, Model::kDialogHeight}) Add(Units(value));
    Add(0);
    Add(0);
    AddText(Model::kCaption);
    Add(kFontPoints);
    AddText(kFontName);

    for (const Model::ControlTemplate& control : Model::kControls) {
        AlignToDword();
        AddDword(WindowStyle(control));
        AddDword(0);
        for (const int value : {control.x, control.y, control.width, control.height})
            Add(Units(value));
        // The labels' -1 is the "no identifier" 0xFFFF.
        Add(static_cast<WORD>(control.id));
        Add(0xFFFF);
        Add(StyleOfKind(control.kind).windowClass);
        AddText(control.text);
        Add(0);  // no creation data
    }
}

void DialogTemplate::AddDword(DWORD value) {
    Add(LOWORD(value));
    Add(HIWORD(value));
}

// Texts are in the active code page, as everything the dialog shows; the template holds UTF-16.
void DialogTemplate::AddText(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    for (const wchar_t unit : wide) Add(static_cast<WORD>(unit));
}

void DialogTemplate::AlignToDword() {
    if (words_.size() % 2 != 0) Add(0);
}

}  // namespace win32
