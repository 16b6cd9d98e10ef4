// The Windows front end's own dialogs, looked at from a second thread while
// the test's thread sits in them as the program would: user32's message
// boxes with their types, icons and the system's button texts, and the
// common save-file dialog that 参照 opens, with its title, filter, default
// extension and flags.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/PlatformStore.h"
#include "tests/ui_win32/Win32TestSupport.h"
#include "ui/ConditionsDlg.h"
#include "ui/Frontend.h"
#include "ui/win32/Win32Frontend.h"

using win32test::StBoxLook;
using win32test::TextOf;

namespace {

const char kTitle[] = "所得税(減価償却)";

class Win32FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        ASSERT_TRUE(StartWindowFrontend(argc, nullptr));
        m_frontend = MakeWindowFrontend();
        SetFrontend(m_frontend.get());
        m_thread = GetCurrentThreadId();
    }
    void TearDown() override {
        SetFrontend(nullptr);
        m_frontend.reset();
        StopWindowFrontend();
        win32test::Pump();
    }

    std::unique_ptr<Frontend> m_frontend;
    DWORD m_thread = 0;
};

// Message boxes ---------------------------------------------------------------

using Buttons = std::vector<std::pair<int, std::string>>;

struct BoxCase {
    const char* name;
    const char* text;
    UINT type;
    LPCSTR icon;
    Buttons buttons;  // in the box's order, with the system's texts
    int press;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// The program's three kinds of box, each as user32 shows it under code
// page 932: OK, はい and いいえ in the system's own words.
const BoxCase kBoxes[] = {
    {"Warning", "ファイル名が指定されていません。", MB_ICONWARNING, IDI_WARNING, {{IDOK, "OK"}}, IDOK},
    {"QuestionYes",
     "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？",
     MB_YESNO | MB_ICONQUESTION,
     IDI_QUESTION,
     {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}},
     IDYES},
    {"QuestionNo",
     "同名のファイルが存在します。\n\n上書きしてもよろしいですか？",
     MB_YESNO | MB_ICONQUESTION,
     IDI_QUESTION,
     {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}},
     IDNO},
    {"Notice", "減価償却の集計結果を正常に出力しました。", MB_ICONINFORMATION, IDI_INFORMATION, {{IDOK, "OK"}}, IDOK},
};

class Win32MessageBoxTest : public Win32FrontendTest, public ::testing::WithParamInterface<BoxCase> {};

// Presses a button of the box that caption names on thread, once it shows;
// what the box showed is in look.
std::thread Answer(DWORD thread, HWND owner, int press, StBoxLook& look, bool& found) {
    return std::thread([=, &look, &found] {
        win32test::QuitUnlessDone quit(thread);
        const HWND box = win32test::WaitForWindow(thread, kTitle, owner);
        found = box != nullptr;
        if (!found) return;
        quit.done = true;
        look = win32test::LookAtMessageBox(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, press)));
    });
}

TEST_P(Win32MessageBoxTest, ProgramsMessageBoxIsUser32sWithTheTypesIconAndButtons) {
    const BoxCase& c = GetParam();
    const HWND owner =
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    StBoxLook look;
    bool found = false;
    std::thread answer = Answer(m_thread, owner, c.press, look, found);
    // The program's own call, routed to the installed front end.
    const int result = MessageBoxA(owner, c.text, kTitle, c.type);
    answer.join();
    DestroyWindow(owner);
    ASSERT_TRUE(found);
    EXPECT_EQ(result, c.press);
    EXPECT_EQ(look.strCaption, kTitle);
    EXPECT_EQ(look.strText, c.text);
    EXPECT_EQ(look.hOwner, owner);
    EXPECT_EQ(look.hIcon, LoadIconA(nullptr, c.icon));
    EXPECT_EQ(look.buttons, c.buttons);
}

INSTANTIATE_TEST_SUITE_P(Boxes, Win32MessageBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// The save-file dialog -------------------------------------------------------

// The common dialog's controls (dlgs.h).
constexpr int kFileTypes = 0x470;     // cmb1
constexpr int kFileNameBox = 0x47C;   // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1

HWND FileNameControl(HWND dialog) {
    const HWND box = GetDlgItem(dialog, kFileNameBox);
    if (box != nullptr && IsWindowVisible(box)) return box;
    return GetDlgItem(dialog, kFileNameEdit);
}

struct StSaveDialogLook {
    bool found = false;
    HWND hOwner = nullptr;
    std::vector<std::string> fileTypes;
    std::string strFileName;
};

StSaveDialogLook LookAtSaveDialog(HWND dialog) {
    StSaveDialogLook look;
    look.found = true;
    look.hOwner = GetWindow(dialog, GW_OWNER);
    const HWND types = GetDlgItem(dialog, kFileTypes);
    const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        look.fileTypes.push_back(text);
    }
    look.strFileName = TextOf(FileNameControl(dialog));
    return look;
}

// Waits until window is gone (a minute at most).
bool WaitGone(HWND window) {
    for (int step = 0; step < 3000 && IsWindow(window) && IsWindowVisible(window); ++step) Sleep(20);
    return !IsWindow(window) || !IsWindowVisible(window);
}

// The Windows front end, telling a waiting thread each time the save-file
// dialog has returned.
class SignallingFrontend : public Frontend {
public:
    explicit SignallingFrontend(Frontend& inner)
        : m_inner(inner), m_hBrowsed(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~SignallingFrontend() override { CloseHandle(m_hBrowsed); }

    // True once the save-file dialog has returned (a minute at most).
    bool WaitBrowsed() { return WaitForSingleObject(m_hBrowsed, 60000) == WAIT_OBJECT_0; }

    int RunConditions(CConditionsDlg& dialog, HWND parent) override { return m_inner.RunConditions(dialog, parent); }
    std::unique_ptr<IProgressView> CreateProgressView(HWND parent) override {
        return m_inner.CreateProgressView(parent);
    }
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override {
        return m_inner.MessageBox(owner, text, caption, type);
    }
    bool BrowseSaveFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                        const std::string& initialDir, const std::string& initialName, std::string& chosen) override {
        const bool chose = m_inner.BrowseSaveFile(title, filter, defaultExt, initialDir, initialName, chosen);
        SetEvent(m_hBrowsed);
        return chose;
    }

private:
    Frontend& m_inner;
    HANDLE m_hBrowsed;
};

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// 参照 in the running conditions dialog: the dialog opens over it with the
// browse's title, the path's folder and name and the one filter; a name
// without extension gets the extension "xml"; a folder that does not exist
// is refused (OFN_PATHMUSTEXIST); cancel changes nothing; the working
// folder stays (OFN_NOCHANGEDIR).  Esc then ends the run with the cancel
// notice.  (Wine's save dialog has no read-only box to hide and, as the
// flag's documentation allows, takes names that do not exist in spite of
// OFN_FILEMUSTEXIST: those two flags show nothing here.)
TEST_F(Win32FrontendTest, BrowseOpensTheSaveFileDialogOverTheConditionsDialog) {
    testsupport::ScopedPlatformStore home("deprlink-ui-win32");
    ASSERT_TRUE(home.IsReady()) << home.Error();
    testsupport::TempFolder folder("deprlink-ui-win32-browse");
    const std::string folderPath = folder.Path() + "\\";
    // A file that is there: a dialog that holds to OFN_FILEMUSTEXIST in a
    // save dialog too takes it as well.
    folder.WriteFile("chosen.xml", "<x/>");
    char workingBefore[MAX_PATH] = {}, workingAfter[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, workingBefore);
    SignallingFrontend frontend(*m_frontend);
    SetFrontend(&frontend);

    StDATAINFO data;
    std::memset(&data, 0, sizeof data);
    std::snprintf(data.szJigyoName, sizeof data.szJigyoName, "%s", "山田商店");
    data.nJigyoKubun = 3;
    CConditionsDlg behaviour(nullptr, &data, nullptr);

    struct {
        HWND dialog = nullptr;
        StSaveDialogLook first, second;
        bool firstReturned = false, refusalShown = false, secondReturned = false;
        std::string pathAfterOk, pathAfterCancel;
        int focusAfterOk = 0;
        StBoxLook cancelBox;
        bool cancelFound = false;
    } seen;

    const DWORD thread = m_thread;
    std::thread user([&] {
        win32test::QuitUnlessDone quit(thread);
        const HWND dialog = win32test::WaitForWindow(thread, "所得税(減価償却) - 集計条件");
        seen.dialog = dialog;
        if (dialog == nullptr) return;
        const HWND edit = GetDlgItem(dialog, IDC_EDT_OUTPUT);
        SetWindowTextA(edit, (folderPath + "out.xml").c_str());
        // What the test's thread does after the save-file dialog returns
        // happens before it takes its next message: a message sent to it
        // returns once that is done.
        auto settled = [&] {
            const bool returned = frontend.WaitBrowsed();
            SendMessageA(dialog, WM_NULL, 0, 0);
            return returned;
        };

        // 参照 (Alt+D), then a name without extension, accepted.
        win32test::PostAltChar(edit, 'd');
        HWND save = win32test::WaitForWindow(thread, "保存ファイルを指定", dialog);
        if (save == nullptr) return;
        seen.first = LookAtSaveDialog(save);
        SetWindowTextA(FileNameControl(save), "chosen");
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        seen.firstReturned = settled();
        seen.pathAfterOk = TextOf(edit);
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(thread, &info);
        seen.focusAfterOk = GetDlgCtrlID(info.hwndFocus);

        // Again: a folder that does not exist is refused with a box of the
        // common dialog's own; then cancel.
        win32test::PostAltChar(edit, 'd');
        save = win32test::WaitForWindow(thread, "保存ファイルを指定", dialog);
        if (save == nullptr) return;
        seen.second = LookAtSaveDialog(save);
        SetWindowTextA(FileNameControl(save), "nofolder\\x.xml");
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        const HWND refusal = win32test::WaitForOwnedWindow(thread, save);
        seen.refusalShown = refusal != nullptr;
        if (refusal == nullptr) return;
        PostMessageA(refusal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (!WaitGone(refusal)) return;
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        seen.secondReturned = settled();
        seen.pathAfterCancel = TextOf(edit);

        // Esc: the cancel notice, a real box over the dialog.
        win32test::PostKeyDown(edit, VK_ESCAPE);
        const HWND box = win32test::WaitForWindow(thread, kTitle, dialog);
        seen.cancelFound = box != nullptr;
        if (box == nullptr) return;
        seen.cancelBox = win32test::LookAtMessageBox(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        quit.done = true;
    });
    const int result = m_frontend->RunConditions(behaviour, nullptr);
    user.join();
    GetCurrentDirectoryA(MAX_PATH, workingAfter);

    ASSERT_NE(seen.dialog, nullptr);
    EXPECT_EQ(result, IDCANCEL);
    for (const StSaveDialogLook* look : {&seen.first, &seen.second}) {
        ASSERT_TRUE(look->found);
        EXPECT_EQ(look->hOwner, seen.dialog);
        EXPECT_EQ(look->fileTypes, (std::vector<std::string>{"Xml Files (*.xml)"}));
    }
    EXPECT_EQ(seen.first.strFileName, "out.xml");
    EXPECT_TRUE(seen.firstReturned);
    // The default extension "XML" or, as newer dialogs do, the chosen
    // filter's "xml".
    EXPECT_TRUE(SameText(seen.pathAfterOk, folderPath + "chosen.xml")) << seen.pathAfterOk;
    EXPECT_EQ(seen.focusAfterOk, IDOK);
    EXPECT_TRUE(SameText(seen.second.strFileName, "chosen.xml")) << seen.second.strFileName;
    EXPECT_TRUE(seen.refusalShown);
    EXPECT_TRUE(seen.secondReturned);
    EXPECT_EQ(seen.pathAfterCancel, seen.pathAfterOk);
    EXPECT_STREQ(workingAfter, workingBefore);
    ASSERT_TRUE(seen.cancelFound);
    EXPECT_EQ(seen.cancelBox.strText, "｢所得税(減価償却)｣の集計を中止します。");
    EXPECT_EQ(seen.cancelBox.hIcon, LoadIconA(nullptr, IDI_INFORMATION));
    EXPECT_EQ(seen.cancelBox.buttons, (Buttons{{IDOK, "OK"}}));
}

template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

TEST(Win32FrontendFilterTest, FilterOfCFileDialogEndsEachPartWithANul) {
    const struct {
        const char* filter;
        std::string expected;
    } cases[] = {
        {"Xml Files (*.xml)|*.xml||", Bytes("Xml Files (*.xml)\0*.xml\0\0\0")},
        // A "|" that is the trail byte of a double-byte character (0x81
        // 0x7C is "−") belongs to the character.
        {"\x81|A|*.a||", Bytes("\x81|A\0*.a\0\0\0")},
    };
    for (const auto& c : cases) EXPECT_EQ(win32ui::FilterOfCFileDialog(c.filter), c.expected) << c.filter;
}

}  // namespace
