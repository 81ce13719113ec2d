#include "app/win32/extractor_dlg.h"

#include "extract/run_message.h"
#include "platform/file.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

namespace {

using Model = ExtractorDialogModel;

UINT BoxIcon(Model::Icon icon) {
    switch (icon) {
    case Model::Icon::Information:
        return MB_ICONINFORMATION;
    case Model::Icon::Warning:
        return MB_ICONWARNING;
    case Model::Icon::Error:
        break;
    }
    return MB_ICONERROR;
}

// The box's extra button is its "Cancel" renamed. It also takes an id of its own that ends the box
// with an answer of its own, so that Escape and the close box, which give IDCANCEL, stay "OK".
constexpr int kExtraAnswer = IDYES;

thread_local const char* extraButtonText = nullptr;

LRESULT CALLBACK RenameExtraButton(int code, WPARAM wParam, LPARAM lParam) {
    // The first window of the thread that shows up is the message box.
    if (code == HCBT_ACTIVATE && extraButtonText) {
        HWND button = GetDlgItem(reinterpret_cast<HWND>(wParam), IDCANCEL);
        if (button) {
            SetWindowTextA(button, extraButtonText);
            SetWindowLongPtrA(button, GWLP_ID, kExtraAnswer);
        }
        extraButtonText = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system's message box with "OK" and, when extraButton is not empty, a button of that text;
// OK stays the answer to Enter and Escape. True when the extra button was pressed.
bool ShowMessageBox(HWND owner, Model::Icon icon, const std::string& caption,
                    const std::string& text, const std::string& extraButton) {
    if (extraButton.empty()) {
        MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | BoxIcon(icon));
        return false;
    }
    extraButtonText = extraButton.c_str();
    HHOOK hook = SetWindowsHookExA(WH_CBT, RenameExtraButton, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxA(owner, text.c_str(), caption.c_str(),
                                   MB_OKCANCEL | MB_DEFBUTTON1 | BoxIcon(icon));
    if (hook) UnhookWindowsHookEx(hook);
    // Without the hook the button kept its id and text: no answer may then be read as it.
    const bool renamed = hook && !extraButtonText;
    extraButtonText = nullptr;
    return renamed && answer == kExtraAnswer;
}

// Room for a picked path longer than the system's usual limit, so that such a pick comes back
// and the run can say that the path is too long.
constexpr DWORD kPickedPathSize = 4096;

std::string PickFile(HWND owner, const std::string& start, const std::string& filter) {
    std::vector<char> path(kPickedPathSize, '\0');
    // A start text that does not fit is left out rather than cut into another name.
    if (start.size() < path.size()) start.copy(path.data(), start.size());
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = kPickedPathSize;
    request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER |
                    OFN_LONGNAMES | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&request)) return {};
    return path.data();
}

// Opens the folder picker with the start folder selected.
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageA(window, BFFM_SETSELECTIONA, FALSE, data);
    return 0;
}

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& start) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return {};

    const int length = MultiByteToWideChar(CP_ACP, 0, start.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, start.c_str(), -1, wide.data(), length);
    // The file functions take either separator, the shell's parser only its own.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');

    std::string chosen;
    PIDLIST_RELATIVE initial = nullptr;
    if (SUCCEEDED(
            desktop->ParseDisplayName(owner, nullptr, wide.data(), nullptr, &initial, nullptr))) {
        char displayName[MAX_PATH] = {};
        BROWSEINFOA request = {};
        request.hwndOwner = owner;
        request.pszDisplayName = displayName;
        request.lpszTitle = title.c_str();
        request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
        request.lpfn = BrowseFolderCallback;
        request.lParam = reinterpret_cast<LPARAM>(initial);
        PIDLIST_ABSOLUTE picked = SHBrowseForFolderA(&request);
        char path[MAX_PATH] = {};
        if (picked && SHGetPathFromIDListA(picked, path)) chosen = path;
        CoTaskMemFree(picked);
    }
    CoTaskMemFree(initial);
    desktop->Release();
    return chosen;
}

// The template's label widths fit the font it was drawn for; in a wider one a label would wrap and
// lose its last word. A label grows to its text, up to the control beside it.
void FitLabels(HWND dialog) {
    HDC dc = GetDC(dialog);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    HWND control = GetWindow(dialog, GW_CHILD);
    for (std::size_t index = 0; index < std::size(Model::kControls) && control;
         ++index, control = GetWindow(control, GW_HWNDNEXT)) {
        const Model::ControlTemplate& label = Model::kControls[index];
        if (label.kind != Model::ControlKind::Label || index + 1 == std::size(Model::kControls))
            continue;
        SIZE text = {};
        GetTextExtentPoint32A(dc, label.text, static_cast<int>(std::strlen(label.text)), &text);
        RECT units = {label.width, 0, Model::kControls[index + 1].x - label.x, 0};
        MapDialogRect(dialog, &units);
        if (text.cx <= units.left) continue;
        RECT placed = {};
        GetWindowRect(control, &placed);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
        SetWindowPos(control, nullptr, 0, 0, std::min(text.cx, units.right),
                     placed.bottom - placed.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
}

}  // namespace

CExtractorDlg::CExtractorDlg() : prompts_(DefaultPrompts()) {}

CExtractorDlg::~CExtractorDlg() {
    if (window_ && !modal_) DestroyWindow(window_);
}

CExtractorDlg::Prompts CExtractorDlg::DefaultPrompts() {
    Prompts prompts;
    prompts.openFile = PickFile;
    prompts.chooseFolder = BrowseForFolder;
    prompts.message = ShowMessageBox;
    prompts.question = [](HWND owner, const std::string& caption, const std::string& text) {
        // No is the default: Enter changes nothing.
        return MessageBoxA(owner, text.c_str(), caption.c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    return prompts;
}

std::string CExtractorDlg::RomFilter() {
    // The model's entries in order, the first being the one the picker starts with.
    std::string filter;
    for (const Model::FileFilter& entry : Model::kRomFilters) {
        filter += entry.label;
        filter += '\0';
        filter += entry.pattern;
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

INT_PTR CExtractorDlg::DoModal(HWND parent) {
    modal_ = true;
    const INT_PTR result =
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), template_.Get(), parent, DialogProc,
                                reinterpret_cast<LPARAM>(this));
    window_ = nullptr;
    return result;
}

HWND CExtractorDlg::Create(HWND parent) {
    modal_ = false;
    HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), template_.Get(), parent,
                                             DialogProc, reinterpret_cast<LPARAM>(this));
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

INT_PTR CALLBACK CExtractorDlg::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CExtractorDlg*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        self->window_ = window;
        FitLabels(window);
        DragAcceptFiles(window, TRUE);
        self->UpdateData(false);
        return TRUE;  // the focus goes to the first control with a tab stop
    }
    auto* self = reinterpret_cast<CExtractorDlg*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
    case WM_COMMAND:
    case WM_DROPFILES:
        // No exception may cross the system's frames: one that the run did not turn into a
        // message is shown here, and the dialog stays usable.
        try {
            if (message == WM_DROPFILES)
                self->OnDropFiles(reinterpret_cast<HDROP>(wParam));
            else
                self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        } catch (const std::exception& error) {
            self->Tell(Icon::Error, AsSentence(error.what()), {});
        }
        return TRUE;
    case WM_NCDESTROY:
        self->window_ = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

void CExtractorDlg::OnCommand(int id, int notification) {
    if (notification != BN_CLICKED) return;
    switch (id) {
    case Model::kIdRomBrowse:
        OnBrowseRom();
        break;
    case Model::kIdFolderBrowse:
        OnBrowseFolder();
        break;
    case IDOK:
        OnOK();
        break;
    case IDCANCEL:
        OnCancel();
        break;
    case Model::kIdVersionJp10:
    case Model::kIdVersionUs:
        MoveVersionTabStop();
        break;
    default:
        break;
    }
}

void CExtractorDlg::UpdateData(bool save) { DoDataExchange(save); }

std::string CExtractorDlg::ControlText(int id) const {
    HWND control = GetDlgItem(window_, id);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    const int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

// m_nVersion is the index of the checked button within the version group, -1 when none is.
void CExtractorDlg::DoDataExchange(bool save) {
    int index = 0;
    if (save) {
        m_strFolder = ControlText(Model::kIdFolderEdit);
        m_strRomPath = ControlText(Model::kIdRomEdit);
        m_nVersion = -1;
        for (const Model::ControlTemplate& control : Model::kControls) {
            if (control.kind != Model::ControlKind::Radio) continue;
            if (IsDlgButtonChecked(window_, control.id) == BST_CHECKED) m_nVersion = index;
            ++index;
        }
        return;
    }
    SetDlgItemTextA(window_, Model::kIdFolderEdit, m_strFolder.c_str());
    SetDlgItemTextA(window_, Model::kIdRomEdit, m_strRomPath.c_str());
    for (const Model::ControlTemplate& control : Model::kControls) {
        if (control.kind != Model::ControlKind::Radio) continue;
        CheckDlgButton(window_, control.id, index++ == m_nVersion ? BST_CHECKED : BST_UNCHECKED);
    }
    MoveVersionTabStop();
}

void CExtractorDlg::MoveVersionTabStop() {
    int holder = 0;
    for (const Model::ControlTemplate& control : Model::kControls) {
        if (control.kind != Model::ControlKind::Radio) continue;
        if (IsDlgButtonChecked(window_, control.id) == BST_CHECKED) {
            holder = control.id;
            break;
        }
        if (!holder && (control.styles & Model::kTabStop)) holder = control.id;
    }
    for (const Model::ControlTemplate& control : Model::kControls) {
        if (control.kind != Model::ControlKind::Radio) continue;
        HWND button = GetDlgItem(window_, control.id);
        const LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
        const LONG_PTR wanted =
            control.id == holder ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP};
        if (wanted != style) SetWindowLongPtrA(button, GWL_STYLE, wanted);
    }
}

void CExtractorDlg::OnBrowseRom() { model_.OnBrowseRom(); }

void CExtractorDlg::OnDropFile(const std::string& path) { model_.OnDropFile(path); }

void CExtractorDlg::OnDropFiles(HDROP drop) {
    std::string path;
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
        path.assign(length + 1, '\0');
        path.resize(DragQueryFileA(drop, 0, path.data(), length + 1));
    }
    DragFinish(drop);
    if (path.empty() || platform::IsDirectory(path.c_str())) return;
    OnDropFile(path);
}

void CExtractorDlg::OnBrowseFolder() { model_.OnBrowseFolder(); }

void CExtractorDlg::OnOK() { model_.OnOK(); }

std::string CExtractorDlg::OpenFile(const std::string& start) {
    return prompts_.openFile(window_, start, RomFilter());
}

std::string CExtractorDlg::ChooseFolder(const std::string& title, const std::string& start) {
    return prompts_.chooseFolder(window_, title, start);
}

bool CExtractorDlg::Tell(Icon icon, const std::string& text, const std::string& extraButton) {
    return prompts_.message(window_, icon, Model::kCaption, text, extraButton);
}

bool CExtractorDlg::Ask(const std::string& text) {
    return prompts_.question(window_, Model::kCaption, text);
}

void CExtractorDlg::ShowBusy(bool busy) {
    if (busy)
        cursorBeforeRun_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    else
        SetCursor(cursorBeforeRun_);
}

void CExtractorDlg::OnCancel() {
    if (modal_)
        EndDialog(window_, IDCANCEL);
    else
        DestroyWindow(window_);
}
