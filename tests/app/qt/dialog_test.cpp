// The Qt main dialog, driven on the offscreen platform with its pickers and message box replaced:
// the shared dialog cases, and what only this toolkit draws.
#include "app/extractor_dlg.h"

#include "tests/support/dialog_cases.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

// Converts the driver's std::string values to QString for the Qt controls and prompts.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Maps the Qt icon a prompt receives to the model's icon so the shared cases can compare icons.
// Information and Warning map directly. Any other icon records a failure unless it is Critical,
// and it is still reported as Error, so the test keeps running.
Icon ModelIcon(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information:
        return Icon::Information;
    case QMessageBox::Warning:
        return Icon::Warning;
    default:
        break;
    }
    EXPECT_EQ(icon, QMessageBox::Critical);
    return Icon::Error;
}

class QtDialog : public test::DialogDriver {
public:
    // Swaps each file picker, folder picker, message box and question for a lambda that checks the
    // parent is this dialog and forwards to the driver's own methods. The prompts are installed
    // and the model handed over before show(), so nothing the visible dialog does can reach a real
    // picker.
    QtDialog() {
        CExtractorDlg::Prompts prompts;
        prompts.openFile = [this](QWidget* parent, const QString& start, const QString& filter) {
            EXPECT_EQ(parent, &dialog);
            // Each filter string is kept so ImagePickerListsTheModelsEntries can check exactly
            // what the picker was offered.
            romFilters.push_back(filter);
            return Q(PickRom(start.toStdString()));
        };
        prompts.chooseFolder = [this](QWidget* parent, const QString& title, const QString& start) {
            EXPECT_EQ(parent, &dialog);
            return Q(PickFolder(title.toStdString(), start.toStdString()));
        };
        prompts.message = [this](QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                 const QString& text, const QString& extraButton) {
            EXPECT_EQ(parent, &dialog);
            return ShowBox(ModelIcon(icon), caption.toStdString(), text.toStdString(),
                           extraButton.toStdString());
        };
        prompts.question = [this](QWidget* parent, const QString& caption, const QString& text) {
            EXPECT_EQ(parent, &dialog);
            return AskQuestion(caption.toStdString(), text.toStdString());
        };
        dialog.SetPrompts(prompts);
        ReplaceRunAndIdentification(dialog.Model());
        dialog.show();
    }

    template <class Widget>
    Widget* Find(const char* name) {
        // findChild searches all descendants by objectName. A missing control records a non-fatal
        // failure and returns null, and the caller gets that null.
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }

    void SetText(const char* edit, const std::string& text) override {
        Edit(edit)->setText(Q(text));
    }
    std::string Text(const char* edit) override { return Edit(edit)->text().toStdString(); }
    void Click(const char* control) override {
        // QAbstractButton covers both the push buttons and the radio buttons. The click is a press
        // and release at the widget's centre, so the dialog sees it as a user click.
        QTest::mouseClick(Find<QAbstractButton>(control), Qt::LeftButton);
    }
    // The JP button is checked first. With neither button checked the result is Unknown.
    GameVersion CheckedVersion() override {
        if (Find<QRadioButton>("versionJp10")->isChecked()) return GameVersion::Jp;
        if (Find<QRadioButton>("versionUs")->isChecked()) return GameVersion::Us;
        return GameVersion::Unknown;
    }
    void Drop(const std::vector<std::string>& paths) override {
        QList<QUrl> urls;
        // Each local path becomes a file: URL, as a file manager would put in the drag.
        for (const std::string& path : paths) urls << QUrl::fromLocalFile(Q(path));
        DropUrls(urls);
    }
    // overrideCursor() is null when no override is set, so it is tested before shape() is read.
    bool WaitCursorShown() override {
        return QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    bool Shown() override { return dialog.isVisible(); }
    ExtractorDialogData& Members() override { return dialog; }
    void UpdateData(bool save) override { dialog.UpdateData(save); }

    // Keyboard focus only reaches widgets in the active window, so the dialog is activated and the
    // driver waits for that before setting focus.
    void Focus(const char* control) override {
        if (!dialog.isActiveWindow()) {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        }
        Find<QWidget>(control)->setFocus();
    }
    std::string Focused() override {
        QWidget* focus = QApplication::focusWidget();
        // An empty name means no widget has focus.
        return focus ? focus->objectName().toStdString() : std::string();
    }
    void Press(Key key) override {
        // Indexed by the Key value, so this array must keep the same order as the enumerators:
        // Tab, Space, Up, Down, Return.
        const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Up, Qt::Key_Down,
                                Qt::Key_Return};
        QWidget* focus = QApplication::focusWidget();
        // ASSERT_NE leaves Press at once, so no key is sent when nothing has focus.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, keys[static_cast<int>(key)]);
    }

    // Drags the URLs onto the dialog and drops them there when it accepts them; true when it did.
    bool DropUrls(const QList<QUrl>& urls) {
        QMimeData data;
        // An empty list gives a drag carrying only text and no URLs, which is the NoUrl case
        // below.
        if (urls.isEmpty())
            data.setText(QStringLiteral("dm.smc"));
        else
            data.setUrls(urls);
        // Both events hit the dialog's centre. The enter event takes an integer point and the drop
        // event a QPointF.
        const QPointF where(dialog.width() / 2.0, dialog.height() / 2.0);
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        // As in a real drag, a refused enter means no drop event is ever sent.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &drop);
        return drop.isAccepted();
    }

    // Declared before romFilters, and both are built before the constructor body runs, so the
    // lambdas it installs can use them through this.
    CExtractorDlg dialog;
    std::vector<QString> romFilters;
};

}  // namespace

// The factory the shared cases use. Each call builds and shows a fresh dialog.
std::unique_ptr<test::DialogDriver> test::MakeDialogDriver() {
    return std::make_unique<QtDialog>();
}

namespace {

using test::DialogCaseTest;
using test::DialogFailureTest;
using test::DialogMissingInputTest;

// Runs the shared cases against this toolkit. CaseName gives each instance a readable test name.
INSTANTIATE_TEST_SUITE_P(Dialog, DialogCaseTest, ::testing::ValuesIn(test::DialogCases(true)),
                         test::CaseName<test::DialogCase>);
INSTANTIATE_TEST_SUITE_P(Dialog, DialogMissingInputTest, ::testing::ValuesIn(test::kMissingCases),
                         test::CaseName<test::MissingCase>);
INSTANTIATE_TEST_SUITE_P(Dialog, DialogFailureTest, ::testing::ValuesIn(test::kFailureCases),
                         test::CaseName<test::FailureCase>);

// Joins the gtest fixture with the driver, so the test bodies call driver methods and reach the
// dialog and the recorded calls directly.
class DialogTest : public ::testing::Test, public QtDialog {};

TEST_F(DialogTest, OpensWithTheTemplatesControlsAndNothingChosen) {
    EXPECT_EQ(dialog.windowTitle(), "Quillmere");

    struct Expected {
        const char* name;
        const char* className;
        const char* text;
    };
    const Expected controls[] = {
        {"romLabel", "QLabel", "DM.SMC:"},
        {"romEdit", "QLineEdit", ""},
        {"romBrowse", "QPushButton", "..."},
        {"versionJp10", "QRadioButton", "DM snes JP 1.0"},
        {"versionUs", "QRadioButton", "DM snes US"},
        {"folderLabel", "QLabel", "New folder:"},
        {"folderEdit", "QLineEdit", ""},
        {"folderBrowse", "QPushButton", "..."},
        {"extract", "QPushButton", "Extract"},
        {"close", "QPushButton", "Close"},
    };
    // SCOPED_TRACE tags each failure with the control's name. ASSERT_NE stops the test at the
    // first missing control, before it is dereferenced.
    for (const Expected& control : controls) {
        SCOPED_TRACE(control.name);
        QWidget* widget = Find<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), control.className);
        EXPECT_TRUE(widget->isVisible());
        // A widget matches at most one of these casts. For any other class the text stays empty.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        EXPECT_EQ(text, control.text);
    }

    // "Extract" is the only default button.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_EQ(button->isDefault(), button->objectName() == "extract")
            << button->objectName().toStdString();

    // Nothing is chosen at start: no version button is checked, the version member holds -1, and
    // both paths are empty.
    EXPECT_EQ(CheckedVersion(), GameVersion::Unknown);
    EXPECT_EQ(dialog.m_nVersion, -1);
    EXPECT_TRUE(dialog.m_strRomPath.empty());
    EXPECT_TRUE(dialog.m_strFolder.empty());
}

TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThem) {
    // geometry() is in the dialog's coordinates, so edges of different controls can be compared
    // directly.
    auto rect = [&](const char* name) { return Find<QWidget>(name)->geometry(); };
    // Rows: the image row, the two version buttons, the folder row, the two commands.
    EXPECT_EQ(rect("romLabel").top(), rect("romEdit").top());
    EXPECT_EQ(rect("romEdit").top(), rect("romBrowse").top());
    EXPECT_LT(rect("romEdit").bottom(), rect("versionUs").top());
    EXPECT_LT(rect("versionJp10").top(), rect("versionUs").top());
    EXPECT_LT(rect("versionUs").top(), rect("folderEdit").top());
    EXPECT_EQ(rect("folderLabel").top(), rect("folderEdit").top());
    EXPECT_LT(rect("folderEdit").bottom(), rect("extract").top());
    EXPECT_EQ(rect("extract").top(), rect("close").top());
    // Columns: labels, then edits and version buttons, then "..."; "Extract" left of "Close".
    EXPECT_LT(rect("romLabel").right(), rect("romEdit").left());
    EXPECT_EQ(rect("romEdit").left(), rect("versionJp10").left());
    EXPECT_EQ(rect("romEdit").left(), rect("folderEdit").left());
    EXPECT_LT(rect("romEdit").right(), rect("romBrowse").left());
    EXPECT_EQ(rect("romBrowse").left(), rect("folderBrowse").left());
    EXPECT_LT(rect("extract").right(), rect("close").left());
    // The right edge of "Close" lines up with the right edge of the "..." buttons.
    EXPECT_EQ(rect("close").right(), rect("folderBrowse").right());
    // Labels show their whole text, whatever the font.
    for (const char* name : {"romLabel", "folderLabel"}) {
        auto* label = Find<QLabel>(name);
        // horizontalAdvance measures the label's text in the label's own font, so the check holds
        // for whatever font the platform supplies.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }
    // Everything inside the dialog, whose size is fixed.
    for (QWidget* widget : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dialog.rect().contains(widget->geometry()))
            << widget->objectName().toStdString();
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

// The drag is refused on entry unless it carries one local file that is not a folder; a refused
// drop changes nothing.
TEST_F(DialogTest, DropIsRefusedUnlessItCarriesOneLocalFile) {
    // The identity is set before any drop, so the one accepted drop has a result to identify.
    const std::string rom = GoodImage();
    identity = test::Identity(GameVersion::Us, true);
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool taken;
    };
    const Case cases[] = {
        {"Folder", {QUrl::fromLocalFile(Q(dir.Path()))}, false},
        {"TwoFiles", {QUrl::fromLocalFile(Q(rom)), QUrl::fromLocalFile(Q(rom))}, false},
        {"Remote", {QUrl(QStringLiteral("https://example.invalid/dm.smc"))}, false},
        {"NoUrl", {}, false},
        {"File", {QUrl::fromLocalFile(Q(rom))}, true},
    };
    // Typed text shows what a refused drop leaves untouched. "File" comes last, so every refused
    // case still finds "typed.smc".
    SetText("romEdit", "typed.smc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropUrls(c.urls), c.taken);
        EXPECT_EQ(Text("romEdit"), c.taken ? rom : "typed.smc");
    }
    // Only the accepted drop reached identification, and it did so once, with the dropped path.
    EXPECT_EQ(identified, std::vector<std::string>{rom});
}

// The copier-header form first, then headerless images and any file.
TEST_F(DialogTest, ImagePickerListsTheModelsEntries) {
    // The click opens the replaced picker, which records its filter.
    Click("romBrowse");
    ASSERT_EQ(romFilters.size(), 1u);
    EXPECT_EQ(romFilters[0], "DM.SMC (*.smc);;Headerless image (*.sfc);;All files (*)");
}

// The real message box and question, answered by clicking their buttons.
TEST_F(DialogTest, DefaultBoxesTellWhichButtonWasPressed) {
    // These are the real Qt boxes. They are modal and block until a button is pressed, so the
    // press is scheduled before each call.
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    auto clickLater = [](const QString& text) {
        // A zero-delay timer fires once the box's own event loop is running and clicks the button
        // whose text matches. Mnemonic ampersands are removed first, so "&Yes" matches "Yes". When
        // no button matches, the box is closed so the test does not hang.
        QTimer::singleShot(0, [text] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                if (button->text().remove('&') == text) return button->click();
            ADD_FAILURE() << "no button " << text.toStdString();
            box->close();
        });
    };
    struct Case {
        const char* press;
        bool question;
        bool result;
    };
    // The message box returns true only for its extra button, here "Show files"; "OK" gives false.
    // The question returns true for "Yes" and false for "No".
    const Case cases[] = {{"Show files", false, true},
                          {"OK", false, false},
                          {"Yes", true, true},
                          {"No", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        clickLater(QString::fromLatin1(c.press));
        const bool result = c.question
                                ? prompts.question(&dialog, "Quillmere", "Extract it all the same?")
                                : prompts.message(&dialog, QMessageBox::Information, "Quillmere",
                                                  "Done", "Show files");
        EXPECT_EQ(result, c.result);
    }
}

// Each parameter pairs a name with a function that closes the dialog a different way.
class CloseTest
    : public DialogTest,
      public ::testing::WithParamInterface<std::pair<const char*, void (*)(DialogTest&)>> {};

TEST_P(CloseTest, EndsTheDialogWithoutARun) {
    // The dialog is filled with input that could run, so the test shows that closing does not
    // start a run.
    Fill(GoodImage(), GameVersion::Jp, dir.Path());
    GetParam().second(*this);
    EXPECT_FALSE(dialog.isVisible());
    // Every way of closing ends with Rejected and sends no run and no message box.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, CloseTest,
    ::testing::Values(std::pair<const char*, void (*)(DialogTest&)>{"Escape",
                                                                    [](DialogTest& test) {
                                                                        // Escape goes to an edit, so QDialog's own Escape
                                                                        // handling has to reject the dialog.
                                                                        QTest::keyClick(
                                                                            test.Edit("romEdit"),
                                                                            Qt::Key_Escape);
                                                                    }},
                      std::pair<const char*, void (*)(DialogTest&)>{
                          "CloseButton", [](DialogTest& test) { test.Click("close"); }},
                      std::pair<const char*, void (*)(DialogTest&)>{
                          "CloseBox", [](DialogTest& test) { test.dialog.close(); }}),
    [](const auto& row) { return std::string(row.param.first); });

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is set only when no platform is already chosen, so another one can be set from
    // outside. It must be set before QApplication is built, because the platform is loaded then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before any test runs, since every dialog and widget needs a QApplication.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
