// The main dialog, driven on the offscreen platform with its pickers and message box replaced.
#include "app/extractor_dlg.h"

#include "base/output_folders.h"
#include "extract/identify_image.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Box {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QString extraButton;
    bool waitCursorShown;
};

// What the identification tells of an image; readable with a matching checksum.
ImageIdentity Identity(GameVersion version, bool confident) {
    ImageIdentity identity;
    identity.readable = true;
    identity.headerPresent = true;
    identity.headerValid = true;
    identity.checksumComputed = true;
    identity.checksumOk = true;
    identity.version = version;
    identity.confident = confident;
    return identity;
}

bool WaitCursorShown() {
    return QApplication::overrideCursor() &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

class DialogTest : public ::testing::Test {
public:
    DialogTest() {
        CExtractorDlg::Prompts prompts;
        prompts.openFile = [this](QWidget*, const QString& start, const QString& filter) {
            romPickerStarts.push_back(start);
            romFilters.push_back(filter);
            if (duringPick) duringPick();
            return pickedRom;
        };
        prompts.chooseFolder = [this](QWidget*, const QString& title, const QString& start) {
            folderPickerTitles.push_back(title);
            folderPickerStarts.push_back(start);
            if (duringPick) duringPick();
            return pickedFolder;
        };
        prompts.message = [this](QWidget*, QMessageBox::Icon icon, const QString& caption,
                                 const QString& text, const QString& extraButton) {
            boxes.push_back({icon, caption, text, extraButton, WaitCursorShown()});
            return pressExtraButton && !extraButton.isEmpty();
        };
        prompts.question = [this](QWidget*, const QString& caption, const QString& text) {
            questions.push_back({QMessageBox::Question, caption, text, {}, WaitCursorShown()});
            return answerYes;
        };
        dialog.SetPrompts(prompts);
        // Unless a test says otherwise, an image tells no version and warns of nothing, so that
        // the checks and runs below do not hang on the identification.
        dialog.SetIdentification([this](const char* rom) {
            identified.push_back(rom);
            return identity;
        });
        dialog.SetOpener([this](const char* folder) {
            opened.push_back(folder);
            return openerError;
        });
        dialog.SetExtraction([this](const char* rom, const char* folder, std::int32_t version,
                                    ExtractionReport* report) {
            runs.push_back({rom, folder, version, WaitCursorShown()});
            if (runInstead) return runInstead(rom, folder, version, report);
            return RunExtraction(rom, folder, version, report);
        });
        dialog.show();
    }

    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QRadioButton* Radio(const char* name) { return Find<QRadioButton>(name); }
    template <class Widget>
    Widget* Find(const char* name) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) ADD_FAILURE() << "no control " << name;
        return widget;
    }

    // Types into the controls as a user would; version -1 leaves both buttons clear.
    void Fill(const std::string& rom, int version, const std::string& folder) {
        Edit("romEdit")->setText(Q(rom));
        Edit("folderEdit")->setText(Q(folder));
        if (version == 0) QTest::mouseClick(Radio("versionJp10"), Qt::LeftButton);
        if (version == 1) QTest::mouseClick(Radio("versionUs"), Qt::LeftButton);
    }
    void ClickExtract() { QTest::mouseClick(Button("extract"), Qt::LeftButton); }

    // Drags the URLs onto the dialog and drops them there when it accepts them; true when it did.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        if (urls.isEmpty())
            data.setText(QStringLiteral("dm.smc"));
        else
            data.setUrls(urls);
        const QPointF where(dialog.width() / 2.0, dialog.height() / 2.0);
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&dialog, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &drop);
        return drop.isAccepted();
    }

    // The version buttons as a text: "JP", "US" or "none".
    std::string CheckedVersion() {
        if (Radio("versionJp10")->isChecked()) return "JP";
        if (Radio("versionUs")->isChecked()) return "US";
        return "none";
    }

    std::string GoodImage() {
        const std::string path = dir / "dm.smc";
        test::RomBuilder().WriteTo(path);
        return path;
    }

    // Runs the fixture image into a fresh folder and expects "Done".
    void ExpectGoodRun() {
        const std::string output = dir / ("out" + std::to_string(runs.size()));
        std::filesystem::create_directory(output);
        Edit("romEdit")->setText(Q(GoodImage()));
        Edit("folderEdit")->setText(Q(output));
        if (CheckedVersion() == "none") QTest::mouseClick(Radio("versionJp10"), Qt::LeftButton);
        boxes.clear();
        ClickExtract();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes[0].text, "Done");
        EXPECT_TRUE(test::FileExists(output + "/Raw/694.bin"));
    }

    struct Run {
        std::string rom;
        std::string folder;
        std::int32_t version;
        bool waitCursorShown;
    };

    test::TempDir dir;
    CExtractorDlg dialog;
    std::vector<Box> boxes;
    std::vector<Run> runs;
    CExtractorDlg::Extraction runInstead;
    std::vector<Box> questions;
    bool answerYes = false;
    bool pressExtraButton = false;
    ImageIdentity identity = Identity(GameVersion::Unknown, false);
    std::vector<std::string> identified;
    std::vector<std::string> opened;
    int openerError = 0;
    std::vector<QString> romPickerStarts, romFilters, folderPickerTitles, folderPickerStarts;
    QString pickedRom, pickedFolder;
    std::function<void()> duringPick;
};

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
    for (const Expected& control : controls) {
        SCOPED_TRACE(control.name);
        QWidget* widget = Find<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), control.className);
        EXPECT_TRUE(widget->isVisible());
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

    EXPECT_EQ(CheckedVersion(), "none");
    EXPECT_EQ(dialog.m_nVersion, -1);
    EXPECT_TRUE(dialog.m_strRomPath.empty());
    EXPECT_TRUE(dialog.m_strFolder.empty());
}

TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThem) {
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
    EXPECT_EQ(rect("close").right(), rect("folderBrowse").right());
    // Labels show their whole text, whatever the font.
    for (const char* name : {"romLabel", "folderLabel"}) {
        auto* label = Find<QLabel>(name);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
    }
    // Everything inside the dialog, whose size is fixed.
    for (QWidget* widget : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dialog.rect().contains(widget->geometry()))
            << widget->objectName().toStdString();
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

// The version group is one tab stop: Tab reaches the checked button, or the first one while none
// is checked, and passes the other by. The arrow keys move within the group, checking as they go,
// and the tab stop moves along.
TEST_F(DialogTest, TabReachesTheVersionGroupOnceAndArrowsMoveWithinIt) {
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto tabOrder = [&] {
        Edit("romEdit")->setFocus();
        std::vector<std::string> order;
        for (int press = 0; press < 8; ++press) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus) break;
            order.push_back(focus->objectName().toStdString());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return order;
    };
    auto through = [](const char* version) {
        return std::vector<std::string>{"romEdit",      "romBrowse", version, "folderEdit",
                                        "folderBrowse", "extract",   "close", "romEdit"};
    };
    EXPECT_EQ(tabOrder(), through("versionJp10"));

    // From the keyboard alone: Tab to the group, Space checks its first button.
    Edit("romEdit")->setFocus();
    QTest::keyClick(Edit("romEdit"), Qt::Key_Tab);
    QTest::keyClick(Button("romBrowse"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Radio("versionJp10"));
    QTest::keyClick(Radio("versionJp10"), Qt::Key_Space);
    EXPECT_EQ(CheckedVersion(), "JP");

    QTest::keyClick(Radio("versionJp10"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Radio("versionUs"));
    EXPECT_EQ(CheckedVersion(), "US");
    EXPECT_EQ(tabOrder(), through("versionUs"));
    Radio("versionUs")->setFocus();
    QTest::keyClick(Radio("versionUs"), Qt::Key_Up);
    EXPECT_EQ(CheckedVersion(), "JP");

    // A version loaded from the members takes the tab stop as well.
    dialog.m_nVersion = 1;
    dialog.UpdateData(false);
    EXPECT_EQ(tabOrder(), through("versionUs"));
}

struct MissingCase {
    const char* name;
    const char* rom;  // "" none, "image" a real one
    int version;
    bool folder;
    ImageIdentity identity;
    const char* checkedAfter;
    const char* text;                     // the sentence the message starts with
    std::vector<std::string> alsoInText;  // "{rom}" stands for the image's path
};

class MissingInputTest : public DialogTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingInputTest, ExtractSaysWhatIsMissingAndRunsNothing) {
    const MissingCase& c = GetParam();
    identity = c.identity;
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    const std::string rom = std::string(c.rom) == "image" ? GoodImage() : c.rom;
    Fill(rom, c.version, c.folder ? output : "");
    ClickExtract();

    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_TRUE(boxes[0].extraButton.isEmpty());
    EXPECT_FALSE(boxes[0].waitCursorShown);
    const std::string text = boxes[0].text.toStdString();
    EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    for (std::string part : c.alsoInText) {
        if (const std::size_t at = part.find("{rom}"); at != std::string::npos)
            part.replace(at, 5, rom);
        EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }
    EXPECT_EQ(CheckedVersion(), c.checkedAfter);
    EXPECT_FALSE(test::FileExists(output + "/Raw"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
}

ImageIdentity Unreadable(int error) {
    ImageIdentity identity;
    identity.openError = error;
    return identity;
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, MissingInputTest,
    ::testing::Values(
        MissingCase{"Fresh",
                    "",
                    -1,
                    false,
                    Identity(GameVersion::Unknown, false),
                    "none",
                    "Extract needs the image file, the game version and the output folder.",
                    {}},
        MissingCase{"NoImage",
                    "",
                    1,
                    true,
                    Identity(GameVersion::Unknown, false),
                    "US",
                    "Extract needs the image file.",
                    {}},
        MissingCase{"NoFolder",
                    "image",
                    0,
                    false,
                    Identity(GameVersion::Us, true),
                    "JP",
                    "Extract needs the output folder.",
                    {}},
        MissingCase{"NoVersionOfAnUnknownImage",
                    "image",
                    -1,
                    true,
                    Identity(GameVersion::Unknown, false),
                    "none",
                    "Extract needs the game version.",
                    {"{rom}", "could not be told"}},
        MissingCase{"NoVersionOfAnUnconfirmedImage",
                    "image",
                    -1,
                    true,
                    Identity(GameVersion::Us, false),
                    "none",
                    "Extract needs the game version.",
                    {"{rom}", "DM snes US", "not confirm"}},
        MissingCase{"NoVersionOfAnUnreadableImage",
                    "typed.smc",
                    -1,
                    true,
                    Unreadable(ENOENT),
                    "none",
                    "Extract needs the game version.",
                    {"{rom}", std::strerror(ENOENT)}},
        // The identified version is checked even while the folder is still missing.
        MissingCase{"NoFolderNoVersionOfAKnownImage",
                    "image",
                    -1,
                    false,
                    Identity(GameVersion::Jp, true),
                    "JP",
                    "Extract needs the output folder.",
                    {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A pick or a drop of an image checks the version it is identified as, while none is checked; an
// identification that its archive does not confirm checks nothing, and a checked version stays.
TEST_F(DialogTest, ChosenImageChecksItsIdentifiedVersion) {
    struct Case {
        const char* name;
        int before;
        ImageIdentity identity;
        const char* after;
    };
    const Case cases[] = {
        {"Jp", -1, Identity(GameVersion::Jp, true), "JP"},
        {"Us", -1, Identity(GameVersion::Us, true), "US"},
        {"Unconfirmed", -1, Identity(GameVersion::Us, false), "none"},
        {"Unknown", -1, Identity(GameVersion::Unknown, false), "none"},
        {"AlreadyChecked", 0, Identity(GameVersion::Us, true), "JP"},
    };
    const std::string rom = GoodImage();
    for (const bool drop : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (drop ? " dropped" : " picked"));
            dialog.m_nVersion = c.before;
            dialog.UpdateData(false);
            identity = c.identity;
            if (drop) {
                ASSERT_TRUE(Drop({QUrl::fromLocalFile(Q(rom))}));
            } else {
                pickedRom = Q(rom);
                QTest::mouseClick(Button("romBrowse"), Qt::LeftButton);
            }
            EXPECT_EQ(Edit("romEdit")->text(), Q(rom));
            EXPECT_EQ(CheckedVersion(), c.after);
            EXPECT_EQ(dialog.m_nVersion, c.after == std::string("JP")   ? 0
                                         : c.after == std::string("US") ? 1
                                                                        : -1);
        }
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.empty());
}

// A drop takes one local file that is not a folder; anything else is refused on entry and changes
// nothing.
TEST_F(DialogTest, DropTakesOneLocalFile) {
    const std::string rom = GoodImage();
    identity = Identity(GameVersion::Us, true);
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
    Edit("romEdit")->setText("typed.smc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drop(c.urls), c.taken);
        EXPECT_EQ(Edit("romEdit")->text(), c.taken ? Q(rom) : QString("typed.smc"));
        EXPECT_EQ(CheckedVersion(), c.taken ? "US" : "none");
    }
    // Only the dropped image was looked at.
    EXPECT_EQ(identified, std::vector<std::string>{rom});
}

struct VersionCase {
    const char* radio;
    std::int32_t index;
};

class ExtractTest : public DialogTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ExtractTest, RunWritesTheRawTreeAndSaysDone) {
    const std::string rom = GoodImage();
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    Edit("romEdit")->setText(Q(rom));
    Edit("folderEdit")->setText(Q(output));
    QTest::mouseClick(Radio(GetParam().radio), Qt::LeftButton);
    ClickExtract();

    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].rom, rom);
    EXPECT_EQ(runs[0].folder, output);
    EXPECT_EQ(runs[0].version, GetParam().index);
    EXPECT_TRUE(runs[0].waitCursorShown);
    for (unsigned item = 0; item < 695; ++item) {
        char name[16];
        std::snprintf(name, sizeof name, "/Raw/%03u.bin", item);
        ASSERT_TRUE(test::FileExists(output + name)) << name;
    }
    EXPECT_FALSE(test::FileExists(output + "/Raw/695.bin"));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_EQ(boxes[0].extraButton, "Show files");
    EXPECT_FALSE(boxes[0].waitCursorShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The dialog stays open showing what it showed, and a second run goes into the same folder.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Edit("romEdit")->text(), Q(rom));
    EXPECT_EQ(Edit("folderEdit")->text(), Q(output));
    test::WriteFile(output + "/Raw/000.bin", {1, 2, 3});
    ClickExtract();
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(test::ReadFile(output + "/Raw/000.bin").empty());
    EXPECT_EQ(boxes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Dialog, ExtractTest,
                         ::testing::Values(VersionCase{"versionJp10", 0},
                                           VersionCase{"versionUs", 1}),
                         [](const auto& row) { return std::string(row.param.radio); });

class EnterTest : public DialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnterTest, EnterInAnEditRunsTheExtraction) {
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    Fill(GoodImage(), 1, output);
    QTest::keyClick(Edit(GetParam()), Qt::Key_Return);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(test::FileExists(output + "/Raw/000.bin"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Dialog, EnterTest, ::testing::Values("romEdit", "folderEdit"),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(DialogTest, CancelledPickersChangeNothing) {
    Fill("typed.smc", 1, dir.Path());
    QTest::mouseClick(Button("romBrowse"), Qt::LeftButton);
    QTest::mouseClick(Button("folderBrowse"), Qt::LeftButton);
    EXPECT_EQ(romPickerStarts.size(), 1u);
    EXPECT_EQ(folderPickerStarts.size(), 1u);
    EXPECT_EQ(Edit("romEdit")->text(), "typed.smc");
    EXPECT_EQ(Edit("folderEdit")->text(), Q(dir.Path()));
    EXPECT_EQ(CheckedVersion(), "US");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, PickersStartFromTheTexts) {
    Fill("/some/where/dm.smc", -1, dir.Path());
    QTest::mouseClick(Button("romBrowse"), Qt::LeftButton);
    QTest::mouseClick(Button("folderBrowse"), Qt::LeftButton);
    ASSERT_EQ(romPickerStarts.size(), 1u);
    EXPECT_EQ(romPickerStarts[0], "/some/where/dm.smc");
    // The copier-header form first, then headerless images and any file.
    EXPECT_EQ(romFilters[0], "DM.SMC (*.smc);;Headerless image (*.sfc);;All files (*)");
    ASSERT_EQ(folderPickerStarts.size(), 1u);
    EXPECT_EQ(folderPickerStarts[0], Q(dir.Path()));
    EXPECT_EQ(folderPickerTitles[0], "Select folder for extraction.");
}

TEST_F(DialogTest, FolderPickerOpensOnlyOnAnExistingFolder) {
    test::WriteFile(dir / "file", {1});
    struct Case {
        std::string text;
        std::optional<QString> start;  // none: the picker stays shut
    };
    const Case cases[] = {
        {"", QDir::currentPath()},       {dir.Path(), Q(dir.Path())},
        {dir / "missing", std::nullopt}, {dir / "missing/deeper", std::nullopt},
        {dir / "file", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folderPickerStarts.clear();
        Edit("folderEdit")->setText(Q(c.text));
        QTest::mouseClick(Button("folderBrowse"), Qt::LeftButton);
        if (c.start) {
            ASSERT_EQ(folderPickerStarts.size(), 1u);
            EXPECT_EQ(folderPickerStarts[0], *c.start);
        } else {
            EXPECT_TRUE(folderPickerStarts.empty());
        }
        EXPECT_EQ(Edit("folderEdit")->text(), Q(c.text));
    }
}

// A pick reloads every control from the members, which hold what the controls showed when the
// button was pressed: whatever changed while the picker was open is undone.
TEST_F(DialogTest, PickReloadsTheControlsFromTheMembers) {
    struct Case {
        const char* button;
        const char* pickedEdit;
        const char* otherEdit;
    };
    const Case cases[] = {{"romBrowse", "romEdit", "folderEdit"},
                          {"folderBrowse", "folderEdit", "romEdit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Edit("romEdit")->setText("typed.smc");
        Edit("folderEdit")->setText(Q(dir.Path()));
        QTest::mouseClick(Radio("versionUs"), Qt::LeftButton);
        const QString otherBefore = Edit(c.otherEdit)->text();
        pickedRom = Q(dir / "picked.smc");
        pickedFolder = Q(dir / "picked");
        duringPick = [&] {
            Edit(c.otherEdit)->setText("changed meanwhile");
            Radio("versionJp10")->setChecked(true);
        };
        QTest::mouseClick(Button(c.button), Qt::LeftButton);
        duringPick = nullptr;

        const QString picked = QString(c.pickedEdit) == "romEdit" ? pickedRom : pickedFolder;
        EXPECT_EQ(Edit(c.pickedEdit)->text(), picked);
        EXPECT_EQ(Edit(c.otherEdit)->text(), otherBefore);
        EXPECT_EQ(CheckedVersion(), "US");
        EXPECT_EQ(dialog.m_nVersion, 1);
        EXPECT_EQ(QString(c.pickedEdit) == "romEdit" ? dialog.m_strRomPath : dialog.m_strFolder,
                  picked.toStdString());
    }
}

TEST_F(DialogTest, DataExchangeLoadsAndSavesTheMembers) {
    const int versions[] = {0, 1, -1};
    for (int version : versions) {
        SCOPED_TRACE(version);
        dialog.m_strRomPath = "rom.smc";
        dialog.m_strFolder = "out";
        dialog.m_nVersion = version;
        dialog.UpdateData(false);
        EXPECT_EQ(Edit("romEdit")->text(), "rom.smc");
        EXPECT_EQ(Edit("folderEdit")->text(), "out");
        EXPECT_EQ(CheckedVersion(), version == 0 ? "JP" : version == 1 ? "US" : "none");
        dialog.m_strRomPath.clear();
        dialog.m_strFolder.clear();
        dialog.m_nVersion = 7;
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.m_strRomPath, "rom.smc");
        EXPECT_EQ(dialog.m_strFolder, "out");
        EXPECT_EQ(dialog.m_nVersion, version);
    }
    // The buttons stay exclusive after being cleared.
    QTest::mouseClick(Radio("versionJp10"), Qt::LeftButton);
    QTest::mouseClick(Radio("versionUs"), Qt::LeftButton);
    EXPECT_EQ(CheckedVersion(), "US");
}

struct FailureCase {
    const char* name;
    // Prepares the inputs in a temporary folder: the image path and the output folder.
    std::function<std::pair<std::string, std::string>(const test::TempDir&)> prepare;
    // Texts the message holds, besides the paths named by which ("rom", "folder", "raw").
    std::vector<std::string> reasons;
    std::vector<std::string> paths;
};

class FailureTest : public DialogTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ErrorNamesThePathAndReasonAndTheDialogStaysUsable) {
    const auto [rom, output] = GetParam().prepare(dir);
    Fill(rom, 0, output);
    ClickExtract();

    ASSERT_EQ(boxes.size(), 1u);
    const Box box = boxes[0];
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.caption, "Quillmere");
    EXPECT_FALSE(box.waitCursorShown);
    for (const std::string& which : GetParam().paths) {
        const std::string path = which == "rom"      ? rom
                                 : which == "folder" ? output
                                                     : output + "/Raw";
        EXPECT_TRUE(box.text.contains(Q(path))) << box.text.toStdString() << " lacks " << path;
    }
    for (const std::string& reason : GetParam().reasons)
        EXPECT_TRUE(box.text.contains(Q(reason))) << box.text.toStdString() << " lacks " << reason;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog.isVisible());

    ExpectGoodRun();
}

std::pair<std::string, std::string> WithOutput(const test::TempDir& dir, const std::string& rom) {
    std::filesystem::create_directory(dir / "out");
    return {rom, dir / "out"};
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, FailureTest,
    ::testing::Values(
        FailureCase{"MissingImage",
                    [](const test::TempDir& dir) { return WithOutput(dir, dir / "missing.smc"); },
                    {std::strerror(ENOENT)},
                    {"rom"}},
        FailureCase{"ImageIsAFolder",
                    [](const test::TempDir& dir) { return WithOutput(dir, dir.Path()); },
                    {std::strerror(EISDIR)},
                    {"rom"}},
        FailureCase{
            "ImageCutInsideTypeTable",
            [](const test::TempDir& dir) {
                test::RomBuilder().Truncate(test::kTypeTable + 100).WriteTo(dir / "cut.smc");
                return WithOutput(dir, dir / "cut.smc");
            },
            {"item type table"},
            {"rom"}},
        FailureCase{"FolderWithoutParent",
                    [](const test::TempDir& dir) {
                        test::RomBuilder().WriteTo(dir / "dm.smc");
                        return std::pair<std::string, std::string>(dir / "dm.smc", dir / "no/such");
                    },
                    {std::strerror(ENOENT)},
                    {"raw"}},
        FailureCase{"FolderTooLong",
                    [](const test::TempDir& dir) {
                        test::RomBuilder().WriteTo(dir / "dm.smc");
                        return std::pair<std::string, std::string>(dir / "dm.smc",
                                                                   dir / std::string(250, 'x'));
                    },
                    {"too long"},
                    {"folder"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DialogTest, FileErrorDuringARunIsToldAndTheDialogStaysUsable) {
    runInstead = [](const char* rom, const char*, std::int32_t, ExtractionReport*) -> std::int32_t {
        throw platform::FileError("read", rom, EIO);
    };
    const std::string rom = GoodImage();
    Fill(rom, 1, dir.Path());
    ClickExtract();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_TRUE(boxes[0].text.contains(Q(rom))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(std::strerror(EIO))) << boxes[0].text.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    runInstead = nullptr;
    ExpectGoodRun();
}

TEST_F(DialogTest, OutputThatCouldNotBeMadeGivesAWarningInsteadOfDone) {
    const std::string output = dir / "out";
    // Folders where two raw item files should go: those files cannot be created.
    std::filesystem::create_directories(output + "/Raw/005.bin");
    std::filesystem::create_directories(output + "/Raw/006.bin");
    // A plain file where the creature folder should go: that stage cannot run.
    test::WriteFile(output + "/Creatures", {1});
    Fill(GoodImage(), 0, output);
    ClickExtract();
    ASSERT_EQ(boxes.size(), 1u);
    const QString text = boxes[0].text;
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_TRUE(text.contains("files that could not be written: Raw 2")) << text.toStdString();
    EXPECT_TRUE(text.contains(Q("Creatures: cannot create folder '" + output + "/Creatures'")))
        << text.toStdString();
    EXPECT_FALSE(text.contains("/Snd")) << text.toStdString();
    EXPECT_FALSE(text.contains("Done"));
    // The run went on past both.
    EXPECT_TRUE(test::FileExists(output + "/Raw/694.bin"));
    EXPECT_TRUE(test::FileExists(output + "/Snd"));
}

// With a typed path and no version checked, "Extract" (or Enter) checks the version a confident
// identification gives and runs it.
TEST_F(DialogTest, ExtractWithNoVersionCheckedUsesAConfidentIdentification) {
    const std::string rom = GoodImage();
    struct Way {
        const char* name;
        GameVersion version;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"ExtractUs", GameVersion::Us, [&] { ClickExtract(); }},
        {"EnterJp", GameVersion::Jp, [&] { QTest::keyClick(Edit("folderEdit"), Qt::Key_Return); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        runs.clear();
        boxes.clear();
        dialog.m_nVersion = -1;
        dialog.UpdateData(false);
        identity = Identity(way.version, true);
        const std::string output = dir / way.name;
        std::filesystem::create_directory(output);
        Fill(rom, -1, output);
        way.press();
        EXPECT_EQ(CheckedVersion(), way.version == GameVersion::Us ? "US" : "JP");
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].version, VersionIndex(way.version));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Done");
        EXPECT_TRUE(test::FileExists(output + "/Raw/694.bin"));
    }
    EXPECT_TRUE(questions.empty());
}

// A checked version that a confident identification contradicts is asked about first: Yes runs
// it as checked, No changes nothing. An agreeing or unconfirmed identification asks nothing.
TEST_F(DialogTest, CheckedVersionAgainstTheIdentificationIsAskedAbout) {
    struct Case {
        const char* name;
        ImageIdentity identity;
        bool asked;
        bool answerYes;
        bool runs;
    };
    const Case cases[] = {
        {"MismatchYes", Identity(GameVersion::Us, true), true, true, true},
        {"MismatchNo", Identity(GameVersion::Us, true), true, false, false},
        {"Agrees", Identity(GameVersion::Jp, true), false, false, true},
        {"Unconfirmed", Identity(GameVersion::Us, false), false, false, true},
    };
    const std::string rom = GoodImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs.clear();
        boxes.clear();
        questions.clear();
        identity = c.identity;
        answerYes = c.answerYes;
        const std::string output = dir / c.name;
        std::filesystem::create_directory(output);
        Fill(rom, 0, output);
        ClickExtract();

        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const QString& question = questions[0].text;
            EXPECT_EQ(questions[0].caption, "Quillmere");
            EXPECT_TRUE(question.contains(Q(rom))) << question.toStdString();
            EXPECT_TRUE(question.contains("looks like DM snes US, but DM snes JP 1.0 is checked"))
                << question.toStdString();
            EXPECT_TRUE(question.endsWith("?")) << question.toStdString();
            EXPECT_FALSE(questions[0].waitCursorShown);
        }
        EXPECT_EQ(CheckedVersion(), "JP");
        ASSERT_EQ(runs.size(), c.runs ? 1u : 0u);
        if (c.runs) {
            EXPECT_EQ(runs[0].version, 0);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Done");
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(test::FileExists(output + "/Raw"));
        }
    }
}

// Items the image's end cut short and a checksum that does not match give a warning box in place
// of "Done", one sentence for each; the files are there, so it still offers to show them.
TEST_F(DialogTest, CutShortItemsAndABadChecksumGiveAWarningInsteadOfDone) {
    ExtractionReport filled;
    runInstead = [&filled](const char*, const char*, std::int32_t, ExtractionReport* report) {
        *report = filled;
        return kRunCompleted;
    };
    struct Case {
        const char* name;
        bool cut;
        bool badChecksum;
    };
    const Case cases[] = {{"Cut", true, false}, {"BadChecksum", false, true}, {"Both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        filled = ExtractionReport{};
        if (c.cut) {
            filled.Stage(OutputFolder::Raw).cutShort.Add(690);
            filled.Stage(OutputFolder::Raw).cutShort.Add(694);
        }
        identity = Identity(GameVersion::Unknown, false);
        if (c.badChecksum) {
            identity.checksumOk = false;
            identity.storedChecksum = 0x1234;
            identity.computedChecksum = 0xABCD;
        }
        Fill(GoodImage(), 1, dir.Path());
        ClickExtract();

        const std::vector<std::string> warnings = RunWarnings(filled, identity);
        ASSERT_EQ(warnings.size(), (c.cut ? 1u : 0u) + (c.badChecksum ? 1u : 0u));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes[0].extraButton, "Show files");
        const QStringList lines = boxes[0].text.split('\n');
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(warnings.size()))
            << boxes[0].text.toStdString();
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(lines[static_cast<qsizetype>(i)].toStdString(), AsSentence(warnings[i]));
        EXPECT_FALSE(boxes[0].text.contains("Done"));
    }
}

// "Show files" on the box after a completed run hands the run's folder to the file manager; an
// opener that is missing is told. A run that failed offers no such button.
TEST_F(DialogTest, ShowFilesOpensTheOutputFolder) {
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    Fill(GoodImage(), 0, output);

    ClickExtract();  // OK pressed
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_EQ(boxes[0].extraButton, "Show files");
    EXPECT_TRUE(opened.empty());

    pressExtraButton = true;
    ClickExtract();
    EXPECT_EQ(opened, std::vector<std::string>{output});
    EXPECT_EQ(boxes.size(), 2u);

    openerError = ENOENT;
    ClickExtract();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[3].text.contains(Q(output))) << boxes[3].text.toStdString();
    EXPECT_TRUE(boxes[3].extraButton.isEmpty());

    boxes.clear();
    opened.clear();
    Edit("romEdit")->setText(Q(dir / "missing.smc"));
    ClickExtract();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].extraButton.isEmpty());
    EXPECT_TRUE(opened.empty());
}

// The real message box and question, answered by clicking their buttons.
TEST_F(DialogTest, DefaultBoxesTellWhichButtonWasPressed) {
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    auto clickLater = [](const QString& text) {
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

class CloseTest
    : public DialogTest,
      public ::testing::WithParamInterface<std::pair<const char*, void (*)(DialogTest&)>> {};

TEST_P(CloseTest, EndsTheDialogWithoutARun) {
    Fill(GoodImage(), 0, dir.Path());
    GetParam().second(*this);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, CloseTest,
    ::testing::Values(
        std::pair<const char*, void (*)(DialogTest&)>{
            "Escape",
            [](DialogTest& test) { QTest::keyClick(test.Edit("romEdit"), Qt::Key_Escape); }},
        std::pair<const char*, void (*)(DialogTest&)>{
            "CloseButton",
            [](DialogTest& test) { QTest::mouseClick(test.Button("close"), Qt::LeftButton); }},
        std::pair<const char*, void (*)(DialogTest&)>{
            "CloseBox", [](DialogTest& test) { test.dialog.close(); }}),
    [](const auto& row) { return std::string(row.param.first); });

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
