// Template 101 as Windows reads it: a DLGTEMPLATE with its controls, written in memory from the
// model's table so that the native dialog and the Qt one lay out the same controls.
#pragma once

#include <windows.h>

#include <vector>

namespace win32 {

// The words of the template, the first one DWORD-aligned as DialogBoxIndirectParam needs.
class DialogTemplate {
public:
    DialogTemplate();

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

    static constexpr DWORD kDialogStyle =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    static constexpr WORD kFontPoints = 9;
    static constexpr char kFontName[] = "MS Sans Serif";

private:
    void Add(WORD word) { words_.push_back(word); }
    void AddDword(DWORD value);
    void AddText(const char* text);
    void AlignToDword();

    std::vector<WORD> words_;
};

}  // namespace win32
