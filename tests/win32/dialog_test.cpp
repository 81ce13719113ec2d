// The native main dialog, driven by window messages with its pickers and message box replaced, and
// the real pickers opened and answered through their windows.
#include "app/win32/extractor_dlg.h"

#include "base/output_folders.h"
#include "extract/identify_image.h"
#include "extract/run_message.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"

#include <ole2.h>
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

constexpr int kIdRomEdit = 1000, kIdRomBrowse = 1001, kIdFolderEdit = 1002, kIdFolderBrowse = 1004,
              kIdJp = 1005, kIdUs = 1006;

bool WaitCursorShown() { return GetCursor() == LoadCursor(nullptr, IDC_WAIT); }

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

ImageIdentity Unreadable(int error) {
    ImageIdentity identity;
    identity.openError = error;
    return identity;
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The width of a control's text in its font.
LONG TextWidth(HWND control) {
    const std::string text = WindowText(control);
    HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size.cx;
}

// A visible top-level window of this thread by its class and, if given, its caption. Other test
// programs may show their own dialogs on the same display at the same time.
HWND ThreadWindow(const char* className, const char* caption = nullptr) {
    struct Search {
        const char* className;
        const char* caption;
        HWND found;
    } search = {className, caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if (!IsWindowVisible(window) || ClassName(window) != s->className) return TRUE;
            if (s->caption && WindowText(window) != s->caption) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs the messages that are waiting, through the dialog manager as a modal loop would, so that
// Tab, Enter, Escape and the arrow keys do what they do in the dialog.
void Pump(HWND dialog) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

class Win32DialogTest : public ::testing::Test {
public:
    Win32DialogTest() {
        CExtractorDlg::Prompts prompts;
        prompts.openFile = [this](HWND owner, const std::string& start, const std::string& filter) {
            EXPECT_EQ(owner, window);
            romPickerStarts.push_back(start);
            romFilters.push_back(filter);
            if (duringPick) duringPick();
            return pickedRom;
        };
        prompts.chooseFolder = [this](HWND owner, const std::string& title,
                                      const std::string& start) {
            EXPECT_EQ(owner, window);
            folderPickerTitles.push_back(title);
            folderPickerStarts.push_back(start);
            if (duringPick) duringPick();
            return pickedFolder;
        };
        prompts.message = [this](HWND owner, Icon icon, const std::string& caption,
                                 const std::string& text, const std::string& extraButton) {
            EXPECT_EQ(owner, window);
            boxes.push_back({icon, caption, text, extraButton, WaitCursorShown()});
            return pressExtraButton && !extraButton.empty();
        };
        prompts.question = [this](HWND owner, const std::string& caption, const std::string& text) {
            EXPECT_EQ(owner, window);
            questions.push_back({Icon::Warning, caption, text, {}, WaitCursorShown()});
            return answerYes;
        };
        dialog.SetPrompts(prompts);
        // Unless a test says otherwise, an image tells no version and warns of nothing, so that
        // the checks and runs below do not depend on the identification.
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
        window = dialog.Create();
        Pump(window);
    }

    HWND Control(int id) { return GetDlgItem(window, id); }
    std::string Text(int id) { return WindowText(Control(id)); }
    // BM_CLICK presses and releases the button as a mouse click does: the button notifies the
    // dialog, and a radio button checks itself and clears the other.
    void Click(int id) {
        SendMessageA(Control(id), BM_CLICK, 0, 0);
        Pump(window);
    }
    void Key(HWND target, WPARAM key) {
        PostMessageA(target, WM_KEYDOWN, key, 1);
        PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        Pump(window);
    }
    bool Checked(int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
    // The version buttons as a text: "JP", "US" or "none".
    std::string CheckedVersion() {
        if (Checked(kIdJp)) return "JP";
        if (Checked(kIdUs)) return "US";
        return "none";
    }

    // Drops the files on the dialog as the shell does: WM_DROPFILES with a DROPFILES block that
    // lists the paths, each ended by a NUL, and a final NUL. The dialog frees the block.
    void Drop(const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& path : paths) list += path + '\0';
        list += '\0';
        HGLOBAL memory =
            GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
        ASSERT_NE(memory, nullptr);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = FALSE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size());
        GlobalUnlock(memory);
        SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
        Pump(window);
    }

    // Types into the controls as a user would; version -1 leaves both buttons clear.
    void Fill(const std::string& rom, int version, const std::string& folder) {
        SetWindowTextA(Control(kIdRomEdit), rom.c_str());
        SetWindowTextA(Control(kIdFolderEdit), folder.c_str());
        if (version == 0) Click(kIdJp);
        if (version == 1) Click(kIdUs);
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
        Fill(GoodImage(), Checked(kIdJp) || Checked(kIdUs) ? -1 : 0, output);
        boxes.clear();
        Click(IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, Icon::Information);
        EXPECT_EQ(boxes[0].text, "Done");
        EXPECT_TRUE(test::FileExists(output + "/Raw/694.bin"));
    }

    struct Box {
        Icon icon;
        std::string caption;
        std::string text;
        std::string extraButton;
        bool waitCursorShown;
    };
    struct Run {
        std::string rom;
        std::string folder;
        std::int32_t version;
        bool waitCursorShown;
    };

    test::TempDir dir;
    CExtractorDlg dialog;
    HWND window = nullptr;
    std::vector<Box> boxes;
    std::vector<Run> runs;
    ExtractorDialogModel::Extraction runInstead;
    std::vector<Box> questions;
    bool answerYes = false;
    bool pressExtraButton = false;
    ImageIdentity identity = Identity(GameVersion::Unknown, false);
    std::vector<std::string> identified;
    std::vector<std::string> opened;
    int openerError = 0;
    std::vector<std::string> romPickerStarts, romFilters, folderPickerTitles, folderPickerStarts;
    std::string pickedRom, pickedFolder;
    std::function<void()> duringPick;
};

// The template as written down for the dialog, in the order of the controls (their tab order).
struct ExpectedControl {
    const char* className;
    int id;  // 0xFFFF for the labels, which have none
    const char* text;
    int x, y, width, height;  // dialog units
    DWORD type;               // the button or static type, or the edit's alignment
    DWORD styles;
};

constexpr ExpectedControl kTemplate101[] = {
    {"Static", 0xFFFF, "DM.SMC:", 5, 5, 27, 8, SS_LEFT, WS_GROUP},
    {"Edit", 1000, "", 45, 5, 85, 14, ES_LEFT, ES_AUTOHSCROLL | WS_TABSTOP},
    {"Button", 1001, "...", 133, 5, 18, 14, BS_PUSHBUTTON, WS_TABSTOP},
    {"Button", 1005, "DM snes JP 1.0", 45, 20, 62, 10, BS_AUTORADIOBUTTON, WS_GROUP | WS_TABSTOP},
    {"Button", 1006, "DM snes US", 45, 30, 53, 10, BS_AUTORADIOBUTTON, 0},
    {"Static", 0xFFFF, "New folder:", 5, 40, 34, 8, SS_LEFT, WS_GROUP},
    {"Edit", 1002, "", 45, 40, 85, 14, ES_LEFT, ES_AUTOHSCROLL | WS_TABSTOP},
    {"Button", 1004, "...", 133, 40, 18, 14, BS_PUSHBUTTON, WS_TABSTOP},
    {"Button", IDOK, "Extract", 46, 60, 50, 14, BS_DEFPUSHBUTTON, WS_TABSTOP},
    {"Button", IDCANCEL, "Close", 101, 60, 50, 14, BS_PUSHBUTTON, WS_TABSTOP},
};

TEST_F(Win32DialogTest, OpensWithTemplate101AndNothingChosen) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Quillmere");
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    for (const DWORD bit :
         {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{DS_MODALFRAME}})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(GetMenu(window), nullptr);
    // Files dropped on it come to it (DragAcceptFiles).
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0);

    // The dialog's font, which its dialog units are measured in.
    LOGFONTA font = {};
    ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)),
                         sizeof font, &font),
              0);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(font.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);

    RECT size = {0, 0, 158, 81};
    MapDialogRect(window, &size);
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    HWND control = GetWindow(window, GW_CHILD);
    for (const ExpectedControl& expected : kTemplate101) {
        SCOPED_TRACE(expected.text);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassName(control), expected.className);
        EXPECT_EQ(GetDlgCtrlID(control), expected.id);
        EXPECT_EQ(WindowText(control), expected.text);

        const auto controlStyle = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
        const auto extended = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_EXSTYLE));
        EXPECT_TRUE(controlStyle & WS_VISIBLE);
        EXPECT_EQ(controlStyle & WS_CHILD, DWORD{WS_CHILD});
        const DWORD typeMask =
            expected.className == std::string("Edit") ? DWORD{ES_CENTER | ES_RIGHT} : DWORD{0x1F};
        EXPECT_EQ(controlStyle & typeMask, expected.type);
        for (const DWORD bit : {DWORD{WS_GROUP}, DWORD{WS_TABSTOP}, DWORD{ES_AUTOHSCROLL}}) {
            if (bit == ES_AUTOHSCROLL && expected.className != std::string("Edit")) continue;
            EXPECT_EQ(controlStyle & bit, expected.styles & bit) << std::hex << bit;
        }
        // An edit's border; the dialog manager may draw it sunken instead.
        if (expected.className == std::string("Edit")) {
            EXPECT_TRUE((controlStyle & WS_BORDER) || (extended & WS_EX_CLIENTEDGE));
        }

        // The dialog manager turns position and size into pixels each on its own.
        RECT position = {expected.x, expected.y, expected.width, expected.height};
        MapDialogRect(window, &position);
        RECT actual = {};
        GetWindowRect(control, &actual);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, position.left);
        EXPECT_EQ(actual.top, position.top);
        EXPECT_EQ(actual.bottom - actual.top, position.bottom);
        if (expected.className == std::string("Static")) {
            // A label shows its whole text: it grows when the font is wider than the one the
            // template was drawn for, but never into the control beside it.
            EXPECT_GE(actual.right - actual.left, position.right);
            EXPECT_LE(TextWidth(control), actual.right - actual.left);
            RECT next = {};
            GetWindowRect(GetWindow(control, GW_HWNDNEXT), &next);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&next), 2);
            EXPECT_LE(actual.right, next.left);
        } else {
            EXPECT_EQ(actual.right - actual.left, position.right);
        }
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(control, nullptr) << "a control beyond the template's ten";

    // "Extract" is the default command; nothing is chosen yet.
    EXPECT_EQ(LOWORD(SendMessageA(window, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_FALSE(Checked(kIdJp));
    EXPECT_FALSE(Checked(kIdUs));
    EXPECT_EQ(dialog.m_nVersion, -1);
    EXPECT_TRUE(dialog.m_strRomPath.empty());
    EXPECT_TRUE(dialog.m_strFolder.empty());
}

// The version group is one tab stop: Tab reaches the checked button, or the first one while none
// is checked, and passes the other by. The arrow keys move within the group, checking as they go,
// and the tab stop moves along.
TEST_F(Win32DialogTest, TabReachesTheVersionGroupOnceAndArrowsMoveWithinIt) {
    auto tabOrder = [&] {
        SetFocus(Control(kIdRomEdit));
        std::vector<int> order;
        for (int press = 0; press < 8; ++press) {
            order.push_back(GetDlgCtrlID(GetFocus()));
            Key(GetFocus(), VK_TAB);
        }
        return order;
    };
    auto through = [](int version) {
        return std::vector<int>{kIdRomEdit,      kIdRomBrowse, version,  kIdFolderEdit,
                                kIdFolderBrowse, IDOK,         IDCANCEL, kIdRomEdit};
    };
    EXPECT_EQ(tabOrder(), through(kIdJp));

    // From the keyboard alone: Tab to the group, Space checks its first button.
    SetFocus(Control(kIdRomEdit));
    Key(GetFocus(), VK_TAB);
    Key(GetFocus(), VK_TAB);
    ASSERT_EQ(GetFocus(), Control(kIdJp));
    Key(GetFocus(), VK_SPACE);
    EXPECT_EQ(CheckedVersion(), "JP");
    EXPECT_EQ(dialog.m_nVersion, -1);  // the members follow at the next exchange

    Key(GetFocus(), VK_DOWN);
    EXPECT_EQ(GetFocus(), Control(kIdUs));
    EXPECT_EQ(CheckedVersion(), "US");
    EXPECT_EQ(tabOrder(), through(kIdUs));
    SetFocus(Control(kIdUs));
    Key(GetFocus(), VK_UP);
    EXPECT_EQ(GetFocus(), Control(kIdJp));
    EXPECT_EQ(CheckedVersion(), "JP");

    // A version loaded from the members takes the tab stop as well, and none gives it back to
    // the first button.
    dialog.m_nVersion = 1;
    dialog.UpdateData(false);
    EXPECT_EQ(tabOrder(), through(kIdUs));
    dialog.m_nVersion = -1;
    dialog.UpdateData(false);
    EXPECT_EQ(tabOrder(), through(kIdJp));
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

class Win32MissingInputTest : public Win32DialogTest,
                              public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Win32MissingInputTest, ExtractSaysWhatIsMissingAndRunsNothing) {
    const MissingCase& c = GetParam();
    identity = c.identity;
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    const std::string rom = std::string(c.rom) == "image" ? GoodImage() : c.rom;
    Fill(rom, c.version, c.folder ? output : "");
    Click(IDOK);

    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Icon::Warning);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_TRUE(boxes[0].extraButton.empty());
    EXPECT_FALSE(boxes[0].waitCursorShown);
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    for (std::string part : c.alsoInText) {
        if (const std::size_t at = part.find("{rom}"); at != std::string::npos)
            part.replace(at, 5, rom);
        EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }
    EXPECT_EQ(CheckedVersion(), c.checkedAfter);
    EXPECT_FALSE(test::FileExists(output + "/Raw"));
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_TRUE(IsWindowVisible(window));
}

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, Win32MissingInputTest,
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
TEST_F(Win32DialogTest, ChosenImageChecksItsIdentifiedVersion) {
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
            SetWindowTextA(Control(kIdRomEdit), "typed.smc");
            identity = c.identity;
            if (drop) {
                Drop({rom});
            } else {
                pickedRom = rom;
                Click(kIdRomBrowse);
            }
            EXPECT_EQ(Text(kIdRomEdit), rom);
            EXPECT_EQ(CheckedVersion(), c.after);
            EXPECT_EQ(dialog.m_nVersion, c.after == std::string("JP")   ? 0
                                         : c.after == std::string("US") ? 1
                                                                        : -1);
        }
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.empty());
}

// A drop takes one file that is not a folder; several files or a folder change nothing.
TEST_F(Win32DialogTest, DropTakesOneFile) {
    const std::string rom = GoodImage();
    identity = Identity(GameVersion::Us, true);
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool taken;
    };
    const Case cases[] = {
        {"Folder", {dir.Path()}, false},
        {"TwoFiles", {rom, rom}, false},
        {"File", {rom}, true},
    };
    SetWindowTextA(Control(kIdRomEdit), "typed.smc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drop(c.paths);
        EXPECT_EQ(Text(kIdRomEdit), c.taken ? rom : "typed.smc");
        EXPECT_EQ(CheckedVersion(), c.taken ? "US" : "none");
    }
    // Only the dropped image was looked at.
    EXPECT_EQ(identified, std::vector<std::string>{rom});
    EXPECT_TRUE(boxes.empty());
}

struct VersionCase {
    const char* name;
    int radio;
    std::int32_t index;
};

class Win32ExtractTest : public Win32DialogTest,
                         public ::testing::WithParamInterface<VersionCase> {};

// The whole way a user goes: both "..." with the pickers answering, a version, "Extract".
TEST_P(Win32ExtractTest, PickedInputsRunAndSayDone) {
    const std::string rom = GoodImage();
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    pickedRom = rom;
    pickedFolder = output;
    Click(kIdRomBrowse);
    Click(GetParam().radio);
    Click(kIdFolderBrowse);
    EXPECT_EQ(Text(kIdRomEdit), rom);
    EXPECT_EQ(Text(kIdFolderEdit), output);
    Click(IDOK);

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
    EXPECT_EQ(boxes[0].icon, Icon::Information);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_EQ(boxes[0].extraButton, "Show files");
    EXPECT_FALSE(boxes[0].waitCursorShown);
    EXPECT_FALSE(WaitCursorShown());

    // The dialog stays open showing what it showed, and a second run goes into the same folder.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Text(kIdRomEdit), rom);
    EXPECT_EQ(Text(kIdFolderEdit), output);
    test::WriteFile(output + "/Raw/000.bin", {1, 2, 3});
    Click(IDOK);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(test::ReadFile(output + "/Raw/000.bin").empty());
    EXPECT_EQ(boxes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, Win32ExtractTest,
                         ::testing::Values(VersionCase{"Jp10", kIdJp, 0},
                                           VersionCase{"Us", kIdUs, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

class Win32EnterTest : public Win32DialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(Win32EnterTest, EnterInAnEditRunsTheExtraction) {
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    Fill(GoodImage(), 1, output);
    SetFocus(Control(GetParam()));
    Key(Control(GetParam()), VK_RETURN);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(test::FileExists(output + "/Raw/000.bin"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_TRUE(IsWindowVisible(window));
}

INSTANTIATE_TEST_SUITE_P(Win32Dialog, Win32EnterTest, ::testing::Values(kIdRomEdit, kIdFolderEdit),
                         [](const auto& row) {
                             return row.param == kIdRomEdit ? "Rom" : "Folder";
                         });

TEST_F(Win32DialogTest, PickersStartFromTheTextsAndCancellingChangesNothing) {
    Fill("typed.smc", 1, dir.Path());
    Click(kIdRomBrowse);
    Click(kIdFolderBrowse);
    ASSERT_EQ(romPickerStarts.size(), 1u);
    EXPECT_EQ(romPickerStarts[0], "typed.smc");
    // The copier-header form first, then headerless images and any file: each entry shown by its
    // name and matching its pattern.
    constexpr char kFilter[] =
        "DM.SMC (*.smc)\0*.smc\0Headerless image (*.sfc)\0*.sfc\0All files (*)\0*\0";  // and the
                                                                                       // literal's
                                                                                       // own NUL
    EXPECT_EQ(romFilters[0], std::string(kFilter, sizeof kFilter));
    ASSERT_EQ(folderPickerStarts.size(), 1u);
    EXPECT_EQ(folderPickerStarts[0], dir.Path());
    EXPECT_EQ(folderPickerTitles[0], "Select folder for extraction.");

    EXPECT_EQ(Text(kIdRomEdit), "typed.smc");
    EXPECT_EQ(Text(kIdFolderEdit), dir.Path());
    EXPECT_TRUE(Checked(kIdUs));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Win32DialogTest, FolderPickerOpensOnlyOnAnExistingFolder) {
    test::WriteFile(dir / "file", {1});
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    struct Case {
        std::string text;
        std::string start;  // empty: the picker stays shut
    };
    const Case cases[] = {
        {"", current},         {dir.Path(), dir.Path()},
        {dir / "missing", ""}, {dir / "missing/deeper", ""},
        {dir / "file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folderPickerStarts.clear();
        SetWindowTextA(Control(kIdFolderEdit), c.text.c_str());
        Click(kIdFolderBrowse);
        if (c.start.empty()) {
            EXPECT_TRUE(folderPickerStarts.empty());
        } else {
            ASSERT_EQ(folderPickerStarts.size(), 1u);
            EXPECT_EQ(folderPickerStarts[0], c.start);
        }
        EXPECT_EQ(Text(kIdFolderEdit), c.text);
    }
}

// A pick reloads every control from the members, which hold what the controls showed when the
// button was pressed: whatever changed while the picker was open is undone.
TEST_F(Win32DialogTest, PickReloadsTheControlsFromTheMembers) {
    struct Case {
        int button;
        int pickedEdit;
        int otherEdit;
    };
    const Case cases[] = {{kIdRomBrowse, kIdRomEdit, kIdFolderEdit},
                          {kIdFolderBrowse, kIdFolderEdit, kIdRomEdit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fill("typed.smc", 1, dir.Path());
        const std::string otherBefore = Text(c.otherEdit);
        pickedRom = dir / "picked.smc";
        pickedFolder = dir / "picked";
        duringPick = [&] {
            SetWindowTextA(Control(c.otherEdit), "changed meanwhile");
            CheckRadioButton(window, kIdJp, kIdUs, kIdJp);
        };
        Click(c.button);
        duringPick = nullptr;

        const std::string& picked = c.pickedEdit == kIdRomEdit ? pickedRom : pickedFolder;
        EXPECT_EQ(Text(c.pickedEdit), picked);
        EXPECT_EQ(Text(c.otherEdit), otherBefore);
        EXPECT_TRUE(Checked(kIdUs));
        EXPECT_FALSE(Checked(kIdJp));
        EXPECT_EQ(dialog.m_nVersion, 1);
    }
}

TEST_F(Win32DialogTest, DataExchangeLoadsAndSavesTheMembers) {
    for (const int version : {0, 1, -1}) {
        SCOPED_TRACE(version);
        dialog.m_strRomPath = "rom.smc";
        dialog.m_strFolder = "out";
        dialog.m_nVersion = version;
        dialog.UpdateData(false);
        EXPECT_EQ(Text(kIdRomEdit), "rom.smc");
        EXPECT_EQ(Text(kIdFolderEdit), "out");
        EXPECT_EQ(Checked(kIdJp), version == 0);
        EXPECT_EQ(Checked(kIdUs), version == 1);
        dialog.m_strRomPath.clear();
        dialog.m_strFolder.clear();
        dialog.m_nVersion = 7;
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.m_strRomPath, "rom.smc");
        EXPECT_EQ(dialog.m_strFolder, "out");
        EXPECT_EQ(dialog.m_nVersion, version);
    }
}

// With a typed path and no version checked, "Extract" (or Enter) checks the version a confident
// identification gives and runs it.
TEST_F(Win32DialogTest, ExtractWithNoVersionCheckedUsesAConfidentIdentification) {
    const std::string rom = GoodImage();
    struct Way {
        const char* name;
        GameVersion version;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"ExtractUs", GameVersion::Us, [&] { Click(IDOK); }},
        {"EnterJp", GameVersion::Jp,
         [&] {
             SetFocus(Control(kIdFolderEdit));
             Key(Control(kIdFolderEdit), VK_RETURN);
         }},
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
TEST_F(Win32DialogTest, CheckedVersionAgainstTheIdentificationIsAskedAbout) {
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
        Click(IDOK);

        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const std::string& question = questions[0].text;
            EXPECT_EQ(questions[0].caption, "Quillmere");
            EXPECT_NE(question.find(rom), std::string::npos) << question;
            EXPECT_NE(question.find("looks like DM snes US, but DM snes JP 1.0 is checked"),
                      std::string::npos)
                << question;
            EXPECT_EQ(question.back(), '?') << question;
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
TEST_F(Win32DialogTest, CutShortItemsAndABadChecksumGiveAWarningInsteadOfDone) {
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
        Click(IDOK);

        const std::vector<std::string> warnings = RunWarnings(filled, identity);
        ASSERT_EQ(warnings.size(), (c.cut ? 1u : 0u) + (c.badChecksum ? 1u : 0u));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, Icon::Warning);
        EXPECT_EQ(boxes[0].extraButton, "Show files");
        std::string expected;
        for (const std::string& warning : warnings)
            expected += (expected.empty() ? "" : "\n") + AsSentence(warning);
        EXPECT_EQ(boxes[0].text, expected);
        EXPECT_EQ(boxes[0].text.find("Done"), std::string::npos);
    }
}

// "Show files" on the box after a completed run hands the run's folder to the file manager; an
// opener that fails is told. A run that failed offers no such button.
TEST_F(Win32DialogTest, ShowFilesOpensTheOutputFolder) {
    const std::string output = dir / "out";
    std::filesystem::create_directory(output);
    Fill(GoodImage(), 0, output);

    Click(IDOK);  // OK pressed
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_EQ(boxes[0].extraButton, "Show files");
    EXPECT_TRUE(opened.empty());

    pressExtraButton = true;
    Click(IDOK);
    EXPECT_EQ(opened, std::vector<std::string>{output});
    EXPECT_EQ(boxes.size(), 2u);

    openerError = ENOENT;
    Click(IDOK);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].icon, Icon::Error);
    EXPECT_NE(boxes[3].text.find(output), std::string::npos) << boxes[3].text;
    EXPECT_TRUE(boxes[3].extraButton.empty());

    boxes.clear();
    opened.clear();
    SetWindowTextA(Control(kIdRomEdit), (dir / "missing.smc").c_str());
    Click(IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Icon::Error);
    EXPECT_TRUE(boxes[0].extraButton.empty());
    EXPECT_TRUE(opened.empty());
}

// What the message box says after a run that did not give everything; the wording is the model's,
// so only the icon and the path it names are looked at here.
struct FailureCase {
    const char* name;
    Icon icon;
    // Prepares a failing run; returns the text the box must hold.
    std::string (*prepare)(Win32DialogTest&);
};

class Win32FailureTest : public Win32DialogTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Win32FailureTest, BoxTellsItAndTheDialogStaysUsable) {
    const std::string expected = GetParam().prepare(*this);
    Click(IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, GetParam().icon);
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_NE(boxes[0].text.find(expected), std::string::npos)
        << boxes[0].text << " lacks " << expected;
    EXPECT_FALSE(boxes[0].waitCursorShown);
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_TRUE(IsWindowVisible(window));

    runInstead = nullptr;
    ExpectGoodRun();
}

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, Win32FailureTest,
    ::testing::Values(FailureCase{"MissingImage", Icon::Error,
                                  [](Win32DialogTest& test) {
                                      test.Fill(test.dir / "missing.smc", 0, test.dir.Path());
                                      return test.dir / "missing.smc";
                                  }},
                      FailureCase{"FileErrorDuringTheRun", Icon::Error,
                                  [](Win32DialogTest& test) {
                                      test.runInstead = [](const char* rom, const char*,
                                                           std::int32_t,
                                                           ExtractionReport*) -> std::int32_t {
                                          throw platform::FileError("read", rom, EIO);
                                      };
                                      test.Fill(test.GoodImage(), 1, test.dir.Path());
                                      return std::string(std::strerror(EIO));
                                  }},
                      FailureCase{"UnexpectedError", Icon::Error,
                                  [](Win32DialogTest& test) {
                                      test.runInstead = [](const char*, const char*, std::int32_t,
                                                           ExtractionReport*) -> std::int32_t {
                                          throw std::runtime_error("out of room");
                                      };
                                      test.Fill(test.GoodImage(), 1, test.dir.Path());
                                      return std::string("Out of room.");
                                  }},
                      FailureCase{"FilesNotWritten", Icon::Warning,
                                  [](Win32DialogTest& test) {
                                      const std::string output = test.dir / "out";
                                      // A folder where a raw item file should go: that file cannot
                                      // be created.
                                      std::filesystem::create_directories(output + "/Raw/005.bin");
                                      test.Fill(test.GoodImage(), 0, output);
                                      return std::string("Raw 1");
                                  }}),
    [](const auto& row) { return std::string(row.param.name); });

// Close, Escape and the close box end the dialog; "Extract" never does.
struct CloseCase {
    const char* name;
    void (*close)(HWND dialog);
};

class Win32CloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Win32CloseTest, EndsTheModalDialogWithCancel) {
    static const CloseCase* current;
    static int ticks;
    current = &GetParam();
    ticks = 0;
    CExtractorDlg dialog;
    std::vector<std::string> boxes;
    dialog.SetPrompts(
        {[](HWND, const std::string&, const std::string&) { return std::string(); },
         [](HWND, const std::string&, const std::string&) { return std::string(); },
         [&boxes](HWND, Icon, const std::string&, const std::string& text, const std::string&) {
             boxes.push_back(text);
             return false;
         },
         [](HWND, const std::string&, const std::string&) { return false; }});
    int runs = 0;
    dialog.SetExtraction([&runs](const char*, const char*, std::int32_t, ExtractionReport*) {
        ++runs;
        return kRunCompleted;
    });
    // The modal loop runs the timer: first "Extract" with everything filled in, then the close.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND dialogWindow = ThreadWindow("#32770", "Quillmere");
        if (!dialogWindow) return;
        if (++ticks == 1) {
            SetDlgItemTextA(dialogWindow, kIdRomEdit, "dm.smc");
            SetDlgItemTextA(dialogWindow, kIdFolderEdit, "out");
            CheckDlgButton(dialogWindow, kIdUs, BST_CHECKED);
            SendMessageA(GetDlgItem(dialogWindow, IDOK), BM_CLICK, 0, 0);
        } else if (ticks == 2) {
            current->close(dialogWindow);
        } else if (ticks > 40) {
            EndDialog(dialogWindow, -2);  // the close did nothing: fail rather than hang
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(nullptr, timer);
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Done"});
    EXPECT_EQ(dialog.Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Dialog, Win32CloseTest,
    ::testing::Values(
        CloseCase{"CloseButton",
                  [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
        CloseCase{"Escape",
                  [](HWND dialog) {
                      HWND edit = GetDlgItem(dialog, kIdRomEdit);
                      SetFocus(edit);
                      PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
                  }},
        CloseCase{"CloseBox",
                  [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const auto& row) { return std::string(row.param.name); });

// The real pickers and message box, opened by the dialog's own code and answered through their
// windows.
class Win32SystemDialogTest : public ::testing::Test {
public:
    static std::function<void(HWND)> onWindow;
    static int ticks;
    static bool gaveUp;

    // Makes the call; the first dialog window that shows up meanwhile goes to the action. A window
    // still open seconds later (an error box of a picker, or the picker itself) is cancelled, so
    // that a fault fails the test instead of hanging it.
    template <class Call>
    auto WithWindow(std::function<void(HWND)> action, Call call) {
        onWindow = std::move(action);
        ticks = 0;
        gaveUp = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            ++ticks;
            HWND shown = ThreadWindow("#32770");
            if (!shown) return;
            if (onWindow) {
                auto act = std::move(onWindow);
                onWindow = nullptr;
                act(shown);
            } else if (ticks > 50) {
                gaveUp = true;
                PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
            }
        });
        auto result = call();
        KillTimer(nullptr, timer);
        EXPECT_FALSE(gaveUp) << "a window stayed open";
        return result;
    }

    // The system's own form of a path, as a user would type it.
    std::string Native(const std::string& path) {
        return std::filesystem::path(path).make_preferred().string();
    }

    test::TempDir dir;
};
std::function<void(HWND)> Win32SystemDialogTest::onWindow;
int Win32SystemDialogTest::ticks;
bool Win32SystemDialogTest::gaveUp;

TEST_F(Win32SystemDialogTest, OpenFilePickerShowsTheFilterAndGivesTheFullPath) {
    const std::string rom = Native(dir / "dm.smc");
    test::RomBuilder().WriteTo(rom);
    std::string filterShown;
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    const std::string picked = WithWindow(
        [&](HWND picker) {
            // The file type list (cmb1) and the file name box (cmb13, or edt1 in older layouts).
            HWND types = GetDlgItem(picker, 0x470);
            char text[128] = {};
            SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            filterShown = text;
            filterShown += "|" + std::to_string(SendMessageA(types, CB_GETCOUNT, 0, 0));
            HWND name = GetDlgItem(picker, 0x47C);
            if (!name) name = GetDlgItem(picker, 0x480);
            SetWindowTextA(name, rom.c_str());
            SendMessageA(picker, WM_COMMAND, IDOK, 0);
        },
        [&] { return prompts.openFile(nullptr, "", CExtractorDlg::RomFilter()); });
    EXPECT_EQ(filterShown, "DM.SMC (*.smc)|3");
    EXPECT_TRUE(std::filesystem::equivalent(picked, rom)) << picked;
}

TEST_F(Win32SystemDialogTest, OpenFilePickerCancelledGivesNothing) {
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    const std::string picked =
        WithWindow([](HWND picker) { SendMessageA(picker, WM_COMMAND, IDCANCEL, 0); },
                   [&] { return prompts.openFile(nullptr, "", CExtractorDlg::RomFilter()); });
    EXPECT_EQ(picked, "");
}

// The start folder as the system writes it and as a user may type it.
class Win32FolderPickerTest : public Win32SystemDialogTest,
                              public ::testing::WithParamInterface<char> {};

TEST_P(Win32FolderPickerTest, OpensOnTheStartFolderWithItsTitle) {
    // The picker's tree shows no hidden folder, and the temporary folder lies below one.
    const std::string folder = "C:\\quillmere-picker-" + std::to_string(GetCurrentProcessId());
    std::filesystem::create_directory(folder);
    std::string start = folder;
    std::replace(start.begin(), start.end(), '\\', GetParam());
    std::string title;
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    const std::string picked = WithWindow(
        [&](HWND picker) {
            // The title is the picker's first static text.
            EnumChildWindows(
                picker,
                [](HWND child, LPARAM found) {
                    auto* text = reinterpret_cast<std::string*>(found);
                    if (text->empty() && ClassName(child) == "Static" && !WindowText(child).empty())
                        *text = WindowText(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&title));
            // Without the initial selection the picker would give its own first folder.
            SendMessageA(picker, WM_COMMAND, IDOK, 0);
        },
        [&] { return prompts.chooseFolder(nullptr, "Select folder for extraction.", start); });
    EXPECT_EQ(title, "Select folder for extraction.");
    EXPECT_EQ(picked, folder);
    std::filesystem::remove(folder);
}

INSTANTIATE_TEST_SUITE_P(Win32SystemDialog, Win32FolderPickerTest, ::testing::Values('\\', '/'),
                         [](const auto& row) {
                             return std::string(row.param == '/' ? "Slashes" : "Backslashes");
                         });

TEST_F(Win32SystemDialogTest, FolderPickerStaysShutOnAFolderThatIsNotThere) {
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    bool shown = false;
    const std::string picked = WithWindow(
        [&](HWND picker) {
            shown = true;
            SendMessageA(picker, WM_COMMAND, IDCANCEL, 0);
        },
        [&] {
            return prompts.chooseFolder(nullptr, "Select folder for extraction.", dir / "missing");
        });
    EXPECT_FALSE(shown);
    EXPECT_EQ(picked, "");
}

struct BoxCase {
    Icon icon;
    LPCSTR systemIcon;
};

class Win32MessageBoxTest : public Win32SystemDialogTest,
                            public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Win32MessageBoxTest, ShowsCaptionTextAndIcon) {
    std::string caption, text;
    HICON icon = nullptr;
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    WithWindow(
        [&](HWND box) {
            caption = WindowText(box);
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if (ClassName(child) != "Static") continue;
                if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
                else if (text.empty())
                    text = WindowText(child);
            }
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [&] {
            prompts.message(nullptr, GetParam().icon, "Quillmere", "Done", "");
            return 0;
        });
    EXPECT_EQ(caption, "Quillmere");
    EXPECT_EQ(text, "Done");
    // The system's icons are shared: the box shows the very handle LoadIcon gives.
    EXPECT_EQ(icon, LoadIconA(nullptr, GetParam().systemIcon));
}

INSTANTIATE_TEST_SUITE_P(Win32SystemDialog, Win32MessageBoxTest,
                         ::testing::Values(BoxCase{Icon::Information, IDI_INFORMATION},
                                           BoxCase{Icon::Warning, IDI_WARNING},
                                           BoxCase{Icon::Error, IDI_ERROR}),
                         [](const auto& row) {
                             return std::string(row.param.icon == Icon::Information ? "Information"
                                                : row.param.icon == Icon::Warning   ? "Warning"
                                                                                    : "Error");
                         });

// The visible buttons of a box by their texts (without the '&' marks), in window order.
std::vector<std::string> ButtonTexts(HWND box) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) != "Button" || !IsWindowVisible(child)) continue;
        std::string text = WindowText(child);
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        texts.push_back(text);
    }
    return texts;
}

HWND ButtonWithText(HWND box, const std::string& wanted) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::string text = WindowText(child);
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        if (ClassName(child) == "Button" && IsWindowVisible(child) && text == wanted) return child;
    }
    return nullptr;
}

// The real box after a run with its "Show files" button, and the real question, answered by a
// button, a key or the close box: only "Show files" and "Yes" say so; Enter, Escape and the close
// box give OK, Enter gives No.
struct AnswerCase {
    const char* name;
    bool question;
    const char* press;  // a button's text, or "Enter", "Escape", "CloseBox"
    bool result;
};

class Win32AnswerTest : public Win32SystemDialogTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Win32AnswerTest, BoxTellsWhichButtonWasPressed) {
    const AnswerCase& c = GetParam();
    std::vector<std::string> buttons;
    std::string defaultButton;
    const CExtractorDlg::Prompts prompts = CExtractorDlg::DefaultPrompts();
    const bool result = WithWindow(
        [&](HWND box) {
            buttons = ButtonTexts(box);
            for (const std::string& text : buttons)
                if ((GetWindowLongPtrA(ButtonWithText(box, text), GWL_STYLE) & 0x0F) ==
                    BS_DEFPUSHBUTTON)
                    defaultButton = text;
            const std::string press = c.press;
            if (press == "CloseBox") {
                PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (press == "Enter" || press == "Escape") {
                HWND focus = GetFocus();
                PostMessageA(focus ? focus : box, WM_KEYDOWN,
                             press == "Enter" ? VK_RETURN : VK_ESCAPE, 1);
            } else if (HWND button = ButtonWithText(box, press)) {
                SendMessageA(button, BM_CLICK, 0, 0);
            }
        },
        [&] {
            return c.question ? prompts.question(nullptr, "Quillmere", "Extract it all the same?")
                              : prompts.message(nullptr, Icon::Information, "Quillmere", "Done",
                                                "Show files");
        });
    EXPECT_EQ(buttons, c.question ? (std::vector<std::string>{"Yes", "No"})
                                  : (std::vector<std::string>{"OK", "Show files"}));
    EXPECT_EQ(defaultButton, c.question ? "No" : "OK");
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Win32SystemDialog, Win32AnswerTest,
                         ::testing::Values(AnswerCase{"ShowFiles", false, "Show files", true},
                                           AnswerCase{"Ok", false, "OK", false},
                                           AnswerCase{"OkByEnter", false, "Enter", false},
                                           AnswerCase{"OkByEscape", false, "Escape", false},
                                           AnswerCase{"OkByCloseBox", false, "CloseBox", false},
                                           AnswerCase{"Yes", true, "Yes", true},
                                           AnswerCase{"No", true, "No", false},
                                           AnswerCase{"NoByEnter", true, "Enter", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // The folder picker's resizable style needs a single-threaded COM apartment, as in the program.
    OleInitialize(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
