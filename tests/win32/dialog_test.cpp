// The native main dialog, driven by window messages with its pickers and message box replaced (the
// shared dialog cases, and what only this dialog draws), and the real pickers opened and answered
// through their windows.
#include "app/win32/extractor_dlg.h"

#include "tests/support/dialog_cases.h"
#include "tests/support/rom_builder.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

constexpr int kIdRomEdit = 1000, kIdFolderEdit = 1002, kIdJp = 1005, kIdUs = 1006;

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

// The dialog's controls by their template names.
int ControlId(const std::string& name) {
    for (const ExtractorDialogModel::ControlTemplate& control : ExtractorDialogModel::kControls)
        if (name == control.name) return control.id;
    ADD_FAILURE() << "no control " << name;
    return 0;
}

std::string ControlName(int id) {
    for (const ExtractorDialogModel::ControlTemplate& control : ExtractorDialogModel::kControls)
        if (control.id == id) return control.name;
    return "id " + std::to_string(id);
}

class Win32Dialog : public test::DialogDriver {
public:
    Win32Dialog() {
        CExtractorDlg::Prompts prompts;
        prompts.openFile = [this](HWND owner, const std::string& start, const std::string& filter) {
            EXPECT_EQ(owner, window);
            romFilters.push_back(filter);
            return PickRom(start);
        };
        prompts.chooseFolder = [this](HWND owner, const std::string& title,
                                      const std::string& start) {
            EXPECT_EQ(owner, window);
            return PickFolder(title, start);
        };
        prompts.message = [this](HWND owner, Icon icon, const std::string& caption,
                                 const std::string& text, const std::string& extraButton) {
            EXPECT_EQ(owner, window);
            return ShowBox(icon, caption, text, extraButton);
        };
        prompts.question = [this](HWND owner, const std::string& caption, const std::string& text) {
            EXPECT_EQ(owner, window);
            return AskQuestion(caption, text);
        };
        dialog.SetPrompts(prompts);
        ReplaceRunAndIdentification(dialog.Model());
        window = dialog.Create();
        Pump(window);
    }

    HWND Control(int id) { return GetDlgItem(window, id); }
    HWND Control(const char* name) { return Control(ControlId(name)); }
    bool Checked(int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

    void SetText(const char* edit, const std::string& text) override {
        SetWindowTextA(Control(edit), text.c_str());
    }
    std::string Text(const char* edit) override { return WindowText(Control(edit)); }
    // BM_CLICK presses and releases the button as a mouse click does: the button notifies the
    // dialog, and a radio button checks itself and clears the other.
    void Click(const char* control) override {
        SendMessageA(Control(control), BM_CLICK, 0, 0);
        Pump(window);
    }
    GameVersion CheckedVersion() override {
        if (Checked(kIdJp)) return GameVersion::Jp;
        if (Checked(kIdUs)) return GameVersion::Us;
        return GameVersion::Unknown;
    }
    // Drops the files on the dialog as the shell does: WM_DROPFILES with a DROPFILES block that
    // lists the paths, each ended by a NUL, and a final NUL. The dialog frees the block.
    void Drop(const std::vector<std::string>& paths) override {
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
    bool WaitCursorShown() override { return GetCursor() == LoadCursor(nullptr, IDC_WAIT); }
    bool Shown() override { return IsWindowVisible(window); }
    ExtractorDialogData& Members() override { return dialog; }
    void UpdateData(bool save) override { dialog.UpdateData(save); }

    void Focus(const char* control) override { SetFocus(Control(control)); }
    std::string Focused() override { return ControlName(GetDlgCtrlID(GetFocus())); }
    void Press(Key key) override {
        const WPARAM keys[] = {VK_TAB, VK_SPACE, VK_UP, VK_DOWN, VK_RETURN};
        HWND target = GetFocus();
        PostMessageA(target, WM_KEYDOWN, keys[static_cast<int>(key)], 1);
        PostMessageA(target, WM_KEYUP, keys[static_cast<int>(key)], 0xC0000001);
        Pump(window);
    }

    CExtractorDlg dialog;
    HWND window = nullptr;
    std::vector<std::string> romFilters;
};

}  // namespace

std::unique_ptr<test::DialogDriver> test::MakeDialogDriver() {
    return std::make_unique<Win32Dialog>();
}

namespace {

using test::DialogCaseTest;
using test::DialogFailureTest;
using test::DialogMissingInputTest;

INSTANTIATE_TEST_SUITE_P(Win32Dialog, DialogCaseTest, ::testing::ValuesIn(test::DialogCases(true)),
                         test::CaseName<test::DialogCase>);
INSTANTIATE_TEST_SUITE_P(Win32Dialog, DialogMissingInputTest,
                         ::testing::ValuesIn(test::kMissingCases),
                         test::CaseName<test::MissingCase>);
INSTANTIATE_TEST_SUITE_P(Win32Dialog, DialogFailureTest, ::testing::ValuesIn(test::kFailureCases),
                         test::CaseName<test::FailureCase>);

class Win32DialogTest : public ::testing::Test, public Win32Dialog {};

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

// The copier-header form first, then headerless images and any file: each entry shown by its name
// and matching its pattern, in the system's form.
TEST_F(Win32DialogTest, ImagePickerListsTheModelsEntries) {
    Click("romBrowse");
    // The literal's own NUL is the list's final one.
    constexpr char kFilter[] =
        "DM.SMC (*.smc)\0*.smc\0Headerless image (*.sfc)\0*.sfc\0All files (*)\0*\0";
    ASSERT_EQ(romFilters.size(), 1u);
    EXPECT_EQ(romFilters[0], std::string(kFilter, sizeof kFilter));
}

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
    dialog.Model().SetExtraction(
        [&runs](const char*, const char*, std::int32_t, ExtractionReport*) {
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
