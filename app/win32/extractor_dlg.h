// The main dialog on Windows: template 101 made in memory, shown with the system's dialog manager.
#pragma once

#include "app/dialog_model.h"
#include "app/win32/dialog_template.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

// Draws the model's controls as a native dialog and forwards the commands to the model it holds,
// which works on the three members (m_strFolder, m_strRomPath, m_nVersion) and talks back through
// the pickers and boxes below. Texts and paths are in the active code page.
class CExtractorDlg : public ExtractorDialogData, private ExtractorDialogView {
public:
    // The pickers and the message box. The dialog only ever talks to the user through these, so
    // they can be replaced to drive it without one.
    struct Prompts {
        // Returns the chosen file's full path, or an empty text when the user cancelled. The
        // filter is in the system's form: pairs of name and pattern, each ended by a NUL, and a
        // final NUL.
        std::function<std::string(HWND owner, const std::string& start, const std::string& filter)>
            openFile;
        // Returns the chosen folder, or an empty text when the user cancelled or the picker could
        // not open on the start folder.
        std::function<std::string(HWND owner, const std::string& title, const std::string& start)>
            chooseFolder;
        // Shows a message with "OK" and, when extraButton is not empty, a button of that text;
        // returns true when the user pressed that one.
        std::function<bool(HWND owner, Icon icon, const std::string& caption,
                           const std::string& text, const std::string& extraButton)>
            message;
        // Asks a Yes/No question, No the default; true for Yes.
        std::function<bool(HWND owner, const std::string& caption, const std::string& text)>
            question;
    };

    CExtractorDlg();
    ~CExtractorDlg();
    CExtractorDlg(const CExtractorDlg&) = delete;
    CExtractorDlg& operator=(const CExtractorDlg&) = delete;

    // The real file and folder pickers and message box.
    static Prompts DefaultPrompts();
    void SetPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    // The model, for replacing its run, identification and opener.
    ExtractorDialogModel& Model() { return model_; }

    // Runs the dialog until "Close", Escape or the close box ends it; returns IDCANCEL then.
    INT_PTR DoModal(HWND parent = nullptr);
    // The same dialog without a loop of its own, for a caller that runs the messages (the tests,
    // the screenshot). "Close" destroys it.
    HWND Create(HWND parent = nullptr);
    HWND Window() const { return window_; }

    // Saves the controls into the members (true) or loads the members into the controls (false).
    void UpdateData(bool save = true) override;

    void OnBrowseRom();
    void OnBrowseFolder();
    // A file dropped on the dialog: taken like a pick of the image.
    void OnDropFile(const std::string& path);
    // "Extract": reached by the button and by Enter, since it is the default button.
    void OnOK();
    void OnCancel();

    // The open-file picker's filter in the system's form.
    static std::string RomFilter();

protected:
    void DoDataExchange(bool save);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int notification);
    // WM_DROPFILES: one file that is not a folder is taken; anything else changes nothing.
    void OnDropFiles(HDROP drop);
    // The version group is one tab stop: the checked button holds it, or the template's first
    // while none is checked (a radio button loses its tab stop when it is cleared).
    void MoveVersionTabStop();
    std::string ControlText(int id) const;

    std::string OpenFile(const std::string& start) override;
    std::string ChooseFolder(const std::string& title, const std::string& start) override;
    bool Tell(Icon icon, const std::string& text, const std::string& extraButton) override;
    bool Ask(const std::string& text) override;
    void ShowBusy(bool busy) override;

    win32::DialogTemplate template_;
    Prompts prompts_;
    ExtractorDialogModel model_{*this, *this};
    HWND window_ = nullptr;
    bool modal_ = false;
    HCURSOR cursorBeforeRun_ = nullptr;
};
