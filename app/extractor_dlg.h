// The main dialog: the image, the game version and the output folder, and the "Extract" command.
#pragma once

#include "app/dialog_model.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>

class QButtonGroup;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;

// Draws the model's controls with Qt widgets and forwards the commands to the model it holds,
// which works on the three members (m_strFolder, m_strRomPath, m_nVersion) and talks back through
// the pickers and boxes below.
class CExtractorDlg : public QDialog, public ExtractorDialogData, private ExtractorDialogView {
public:
    // The pickers and the message box. The dialog only ever talks to the user through these, so
    // they can be replaced to drive it without one.
    struct Prompts {
        // Returns the chosen file's path, or an empty text when the user cancelled.
        std::function<QString(QWidget* parent, const QString& start, const QString& filter)>
            openFile;
        // Returns the chosen folder, or an empty text when the user cancelled.
        std::function<QString(QWidget* parent, const QString& title, const QString& start)>
            chooseFolder;
        // Shows a message with "OK" and, when extraButton is not empty, a button of that text;
        // returns true when the user pressed that one.
        std::function<bool(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                           const QString& text, const QString& extraButton)>
            message;
        // Asks a Yes/No question; true for Yes.
        std::function<bool(QWidget* parent, const QString& caption, const QString& text)> question;
    };
    explicit CExtractorDlg(QWidget* parent = nullptr);
    ~CExtractorDlg() override;

    // The real file and folder pickers and message box.
    static Prompts DefaultPrompts();
    void SetPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    // The model, for replacing its run, identification and opener.
    ExtractorDialogModel& Model() { return model_; }

    // Saves the controls into the members (true) or loads the members into the controls (false).
    void UpdateData(bool save = true) override;

    void OnBrowseRom();
    void OnBrowseFolder();
    // A file dropped on the dialog: taken like a pick of the image.
    void OnDropFile(const QString& path);
    // "Extract": reached by the button and by Enter, since it is the default button.
    void OnOK();

protected:
    void DoDataExchange(bool save);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    // The version group is one tab stop: the checked button holds it, or the template's first
    // when none is checked.
    void MoveVersionTabStop();

    std::string OpenFile(const std::string& start) override;
    std::string ChooseFolder(const std::string& title, const std::string& start) override;
    bool Tell(Icon icon, const std::string& text, const std::string& extraButton) override;
    bool Ask(const std::string& text) override;
    void ShowBusy(bool busy) override;

    QLineEdit* romEdit_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
    QButtonGroup* versions_ = nullptr;
    int versionTabStop_ = 0;  // the version button that holds the group's tab stop unchecked
    Prompts prompts_;
    ExtractorDialogModel model_{*this, *this};
};
