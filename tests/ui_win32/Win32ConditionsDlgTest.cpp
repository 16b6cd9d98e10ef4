// Dialog 130 as the dialog manager makes it from the program's compiled
// resource: every control's class, text, style and place in pixels, the
// tab order, and the keys (F12, Enter, Esc, the access keys) posted as key
// messages and taken through the window's pre-translation and the dialog
// manager to the behaviour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ExampleData.h"
#include "tests/support/PlatformStore.h"
#include "tests/ui_win32/Win32TestSupport.h"
#include "ui/ConditionsDlg.h"
#include "ui/win32/Win32ConditionsDlg.h"
#include "ui/win32/Win32Frontend.h"

using win32test::ClassOf;
using win32test::DialogUnits;
using win32test::RectInParent;
using win32test::TextOf;
using win32ui::Win32ConditionsDlg;

namespace {

// The behaviour without its initialisation: the window shows the
// template's own texts.
class TemplateOnly : public CConditionsDlg {
public:
    // Null owner, data and host path; OnInitDialog below does none of the base class's
    // initialisation.
    TemplateOnly() : CConditionsDlg(nullptr, nullptr, nullptr) {}
    BOOL OnInitDialog() override { return TRUE; }
};

class Win32ConditionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails the test before any window is made if the common controls cannot be set up.
        ASSERT_TRUE(win32ui::InitProgressControls());
        ASSERT_TRUE(m_home.IsReady()) << m_home.Error();
    }
    void TearDown() override {
        m_window.reset();  // before the behaviour it is attached to
        // Drains what the destroyed window left in the thread's queue, so the next test starts
        // with it empty.
        win32test::Pump();
    }

    // The dialog over the real behaviour, shown, its initialisation done.
    Win32ConditionsDlg& Open(uint8_t businessKind, const char* hostPath = nullptr) {
        // The behaviour is given this member's address, so the data must outlive it, which a
        // fixture member does.
        m_data = testsupport::ExampleData(businessKind);
        m_behaviour = std::make_unique<CConditionsDlg>(nullptr, &m_data, hostPath);
        return OpenOver(*m_behaviour);
    }
    // The template as it is, without the behaviour's initialisation.
    Win32ConditionsDlg& OpenTemplate() {
        m_behaviour = std::make_unique<TemplateOnly>();
        return OpenOver(*m_behaviour);
    }
    Win32ConditionsDlg& OpenOver(CConditionsDlg& behaviour) {
        // Create gets no owner; Show and the pump let the dialog manager finish its focus and
        // painting before the test looks.
        m_window = std::make_unique<Win32ConditionsDlg>(behaviour);
        EXPECT_TRUE(m_window->Create(nullptr));
        m_window->Show();
        Pump();
        return *m_window;
    }

    // The thread's queue as the modal loop takes it.
    void Pump() {
        // The null check keeps the pump in TearDown, which runs after the window is reset, from
        // calling PreTranslate on nothing.
        win32test::Pump([this](MSG& msg) { return m_window != nullptr && m_window->PreTranslate(msg); });
    }
    HWND Dialog() { return m_window->Handle(); }
    HWND Item(int id) { return GetDlgItem(Dialog(), id); }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    // Moves the focus as Tab would, through the dialog manager.
    void FocusOn(int id) {
        // With lParam TRUE, wParam is the control to focus, so the dialog manager moves the focus
        // and the default button as Tab would.
        SendMessageA(Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
        Pump();
        // Stops the case if the focus did not land, since every key case depends on where it
        // starts.
        ASSERT_EQ(FocusId(), id);
    }

    testsupport::ScopedPlatformStore m_home{"deprlink-ui-win32"};
    // Records the message boxes and save-file calls that the key cases check.
    win32test::RecordingFrontend m_frontend;
    StDATAINFO m_data;
    std::unique_ptr<CConditionsDlg> m_behaviour;
    std::unique_ptr<Win32ConditionsDlg> m_window;
};

// The template -------------------------------------------------------------

struct ControlCase {
    int id;
    const char* windowClass;
    LONG style;  // the whole style as created, WS_CHILD | WS_VISIBLE aside
    const char* text;
    int x, y, cx, cy;
};

// The radio buttons' tab stop follows their check (BM_SETCHECK): none is
// checked before the behaviour's initialisation, so only the first has it.
const LONG kLabel = SS_LEFT | SS_NOPREFIX | WS_GROUP;
// Listed in the order the children are created, which is also the tab order. The edit's WS_BORDER
// is left out here and checked on its own.
const ControlCase kTemplate[] = {
    {1000, "Static", kLabel, "事業所名", 7, 7, 37, 13},
    {1001, "Static", kLabel, "：", 49, 7, 8, 13},
    {1002, "Static", kLabel, "XXXXXXXXXXXXXXXX", 59, 7, 179, 13},
    {1003, "Static", kLabel, "会計期間", 7, 23, 37, 13},
    {1004, "Static", kLabel, "：", 49, 23, 8, 13},
    {1005, "Static", kLabel, "YYYY/MM/DD ～ YYYY/MM/DD", 59, 23, 179, 13},
    {1006, "Static", kLabel, "製造原価", 7, 39, 37, 13},
    {1007, "Static", kLabel, "：", 49, 39, 8, 13},
    {1008, "Static", kLabel, "なし", 59, 39, 179, 13},
    {1009, "Button", BS_GROUPBOX | WS_GROUP, "事業区分", 7, 62, 249, 68},
    {1010, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "一般用のみ出力(&1)", 12, 75, 135, 12},
    {1011, "Button", BS_AUTORADIOBUTTON, "不動産用のみ出力(&2)", 12, 92, 135, 12},
    {1012, "Button", BS_AUTORADIOBUTTON, "一般用／不動産用ともに出力(&3)", 12, 109, 135, 12},
    {1013, "Button", BS_GROUPBOX | WS_GROUP, "出力先(&F)", 7, 135, 249, 40},
    {1014, "Edit", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, "", 12, 152, 182, 14},
    {1015, "Button", BS_PUSHBUTTON | WS_TABSTOP, "参照(&D)...", 196, 152, 54, 15},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, "実行(F12)", 143, 185, 54, 15},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, "キャンセル(Esc)", 202, 185, 54, 15},
};

TEST_F(Win32ConditionsDlgTest, DialogIsAModalFramePopupInTheTaskBarInTheTemplateFont) {
    OpenTemplate();
    EXPECT_EQ(TextOf(Dialog()), "所得税(減価償却) - 集計条件");
    const LONG style = GetWindowLongA(Dialog(), GWL_STYLE);
    // WS_CHILD and WS_THICKFRAME are in the mask so that their absence is checked too: the dialog
    // is a popup of fixed size.
    EXPECT_EQ(style & (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CHILD | WS_THICKFRAME),
              DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongA(Dialog(), GWL_EXSTYLE) & WS_EX_APPWINDOW);

    RECT client;
    GetClientRect(Dialog(), &client);
    // The template's 263 by 207 dialog units are converted to pixels with this dialog's font; the
    // client area, not the frame, has that size.
    const RECT size = DialogUnits(Dialog(), 0, 0, 263, 207);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    // The dialog font is the template's, 9 points on this screen.
    const auto font = reinterpret_cast<HFONT>(SendMessageA(Dialog(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont = {};
    ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, "ＭＳ Ｐゴシック");
    const HDC screen = GetDC(nullptr);
    // Nine points at the screen's dots per inch, made negative to ask for the character height: at
    // 96 dpi, -MulDiv(9, 96, 72) is -12.
    EXPECT_EQ(logFont.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
}

TEST_F(Win32ConditionsDlgTest, ControlsAreTheTemplatesInItsOrderAtItsDialogUnits) {
    OpenTemplate();
    const std::vector<HWND> children = win32test::Children(Dialog());
    // No extra or missing control: the children match the template's items one for one, in order.
    ASSERT_EQ(children.size(), std::size(kTemplate));
    for (size_t i = 0; i < children.size(); ++i) {
        const ControlCase& c = kTemplate[i];
        SCOPED_TRACE(c.id);
        const HWND control = children[i];
        EXPECT_EQ(GetDlgCtrlID(control), c.id);
        EXPECT_EQ(ClassOf(control), c.windowClass);
        EXPECT_EQ(TextOf(control), c.text);
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        // The edit's border: the dialog manager and the edit turn a
        // template's WS_BORDER into the sunken client edge.
        if (c.id == IDC_EDT_OUTPUT) {
            EXPECT_TRUE((style & WS_BORDER) || (GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            // WS_BORDER is masked away so either form of the border passes, while every other
            // style bit must match.
            EXPECT_EQ(style & ~(WS_CHILD | WS_VISIBLE | WS_BORDER), c.style) << std::hex << style;
        } else {
            EXPECT_EQ(style & ~(WS_CHILD | WS_VISIBLE), c.style) << std::hex << style;
        }
        // Each edge in pixels must equal the dialog-unit rectangle as converted for this dialog.
        const RECT want = DialogUnits(Dialog(), c.x, c.y, c.cx, c.cy);
        const RECT got = RectInParent(control);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
    }
}

// Every caption fits its control in the dialog's font, with the room the
// control keeps for its frame, check circle or box edge: a screen font
// wider than the template's (a fixed-pitch stand-in for the proportional
// ＭＳ Ｐゴシック) cuts "キャンセル(Esc)".
TEST_F(Win32ConditionsDlgTest, CaptionsFitTheirControlsInTheDialogFont) {
    OpenTemplate();
    const HDC dc = GetDC(Dialog());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(Dialog(), WM_GETFONT, 0, 0)));
    for (HWND control : win32test::Children(Dialog())) {
        const std::string text = TextOf(control);
        if (ClassOf(control) == "Edit" || text.empty()) continue;
        SCOPED_TRACE(GetDlgCtrlID(control));
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        // The pixels a control uses for itself besides its text: 16 for a group box's frame, the
        // check mark's width plus 4 for a radio button, and four edges for a push button. Statics
        // keep none.
        int keep = 0;
        if (ClassOf(control) == "Button") {
            switch (style & BS_TYPEMASK) {
            case BS_GROUPBOX:
                keep = 16;
                break;
            case BS_AUTORADIOBUTTON:
                keep = GetSystemMetrics(SM_CXMENUCHECK) + 4;
                break;
            default:
                keep = 4 * GetSystemMetrics(SM_CXEDGE);
                break;
            }
        }
        RECT extent = {};
        // DT_CALCRECT only measures. Statics show & as it is, so they are measured with
        // DT_NOPREFIX; on buttons the & marks an access key and takes no width.
        DrawTextA(dc, text.c_str(), -1, &extent,
                  DT_CALCRECT | DT_SINGLELINE | (ClassOf(control) == "Static" ? DT_NOPREFIX : 0));
        RECT client;
        GetClientRect(control, &client);
        // The extent starts at zero, so extent.right is the text's width, which must fit the
        // client width less what the control keeps.
        EXPECT_LE(extent.right, client.right - keep) << text;
    }
    SelectObject(dc, old);
    ReleaseDC(Dialog(), dc);
}

TEST_F(Win32ConditionsDlgTest, StringOneIsTheVersionText) {
    char text[64] = {};
    // LoadStringA returns the number of characters copied without the terminator: 8 for 19.01.00.
    EXPECT_EQ(LoadStringA(win32ui::ResourceModule(), 1, text, sizeof text), 8);
    EXPECT_STREQ(text, "19.01.00");
}

// Tab goes to the first category, the path, 参照, 実行 and キャンセル, and
// the arrows keep to the category buttons.
TEST_F(Win32ConditionsDlgTest, TabOrderAndGroupsFollowTheTemplate) {
    Open(3);
    // The list ends on its first control, so the wrap from キャンセル back to the first category is
    // checked as well.
    const int tabOrder[] = {IDC_RAD_GENERAL, IDC_EDT_OUTPUT, IDC_BTN_BROWSE, IDOK, IDCANCEL, IDC_RAD_GENERAL};
    HWND control = Item(IDC_RAD_GENERAL);
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        // Only the checked category keeps a tab stop, so from the first one Tab goes straight to
        // the path.
        control = GetNextDlgTabItem(Dialog(), control, FALSE);
        EXPECT_EQ(GetDlgCtrlID(control), tabOrder[i]) << i;
    }
    // The group wraps from the last category to the first, because the output group box after them
    // starts a new group with WS_GROUP.
    const int group[] = {IDC_RAD_GENERAL, IDC_RAD_REALESTATE, IDC_RAD_BOTH, IDC_RAD_GENERAL};
    control = Item(IDC_RAD_GENERAL);
    for (size_t i = 1; i < std::size(group); ++i) {
        control = GetNextDlgGroupItem(Dialog(), control, FALSE);
        EXPECT_EQ(GetDlgCtrlID(control), group[i]) << i;
    }
    // The dialog manager starts on the first tab stop, 実行 the default.
    EXPECT_EQ(FocusId(), IDC_RAD_GENERAL);
    // DM_GETDEFID gives the default button's id in its low word.
    EXPECT_EQ(LOWORD(SendMessageA(Dialog(), DM_GETDEFID, 0, 0)), IDOK);
}

TEST_F(Win32ConditionsDlgTest, ArrowKeysMoveAndCheckWithinTheCategories) {
    Open(3);
    ASSERT_EQ(FocusId(), IDC_RAD_GENERAL);
    const int downs[] = {IDC_RAD_REALESTATE, IDC_RAD_BOTH, IDC_RAD_GENERAL};
    for (int expected : downs) {
        // Posted to the focused control and taken through the pump, as a typed key would be.
        win32test::PostKeyDown(GetFocus(), VK_DOWN);
        Pump();
        EXPECT_EQ(FocusId(), expected);
        // Auto radio buttons are checked when the arrow moves onto them; the third Down wraps to
        // the first.
        EXPECT_EQ(IsDlgButtonChecked(Dialog(), expected), BST_CHECKED) << expected;
    }
}

TEST_F(Win32ConditionsDlgTest, ShowsTheDataAsItIsAndCentresOnTheScreen) {
    Open(3);
    // The & of the name stays in the text and, with SS_NOPREFIX, is drawn as itself rather than
    // underlining the next character.
    EXPECT_EQ(TextOf(Item(IDC_LBL_NAME)), "山田&商店");
    EXPECT_EQ(TextOf(Item(IDC_LBL_PERIOD)), "2024/01/01～2024/12/31");
    EXPECT_EQ(TextOf(Item(IDC_LBL_GENKA)), "あり");
    EXPECT_TRUE(GetWindowLongA(Item(IDC_LBL_NAME), GWL_STYLE) & SS_NOPREFIX);
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    RECT area, own;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(Dialog(), &own);
    // The sums are compared instead of the halves, so no rounding intrudes; one pixel is allowed
    // when the difference is odd.
    EXPECT_LE(std::abs((own.left + own.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((own.top + own.bottom) - (area.top + area.bottom)), 1);
}

TEST_F(Win32ConditionsDlgTest, HostPathLeavesOnlyTheCategoryToChoose) {
    Open(1, "C:\\host\\out.xml");
    // With a host path the group's caption loses its access key, and the edit holds that path,
    // disabled along with the browse button.
    EXPECT_EQ(TextOf(Item(IDC_GRP_OUTPUT)), "出力先");
    EXPECT_EQ(TextOf(Item(IDC_EDT_OUTPUT)), "C:\\host\\out.xml");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_EDT_OUTPUT)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_BTN_BROWSE)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_RAD_GENERAL)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_RAD_REALESTATE)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_RAD_BOTH)));
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), IDC_RAD_GENERAL), BST_CHECKED);
}

// Keys ----------------------------------------------------------------------

enum class Key { F12, Enter, Esc, AltChar, Down };

// A row per key press, with the control it is pressed on and the key with its modifiers, then what
// the dialog must have done.
struct KeyCase {
    const char* name;
    int focus;  // the control the key is pressed on
    Key key;
    // The character pressed with Alt; only the AltChar key reads it.
    char altChar;
    bool shift, ctrl;
    // What follows: the focus, the dialog's end, the messages and the
    // save-file dialog.
    int focusAfter;  // 0: not looked at
    int ended;       // 0: still open
    // The one message box expected, or null for none.
    const char* message;
    UINT messageType;
    bool browsed;
    int checked;  // the category button checked afterwards (0: not looked at)
};

// Lets gtest print a row by its name in failure messages instead of as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const char kCancelText[] = "｢所得税(減価償却)｣の集計を中止します。";

// Enter moves the focus on from the path and the categories, and on a button it presses that
// button. F12 runs from any control, but not with Shift or Ctrl. Esc, and Enter on キャンセル, cancel
// with the information box. Alt with 1 to 3 checks and focuses that category, Alt+F goes to the
// path, and Alt+D browses, after which the focus is on 実行.
const KeyCase kKeys[] = {
    {"F12OnThePathRuns", IDC_EDT_OUTPUT, Key::F12, 0, false, false, 0, IDOK, nullptr, 0, false, 0},
    {"F12OnACategoryRuns", IDC_RAD_GENERAL, Key::F12, 0, false, false, 0, IDOK, nullptr, 0, false, 0},
    {"F12OnCancelRuns", IDCANCEL, Key::F12, 0, false, false, 0, IDOK, nullptr, 0, false, 0},
    {"ShiftF12DoesNothing", IDC_EDT_OUTPUT, Key::F12, 0, true, false, IDC_EDT_OUTPUT, 0, nullptr, 0, false, 0},
    {"CtrlF12DoesNothing", IDC_EDT_OUTPUT, Key::F12, 0, false, true, IDC_EDT_OUTPUT, 0, nullptr, 0, false, 0},
    {"EnterOnThePathGoesToBrowse", IDC_EDT_OUTPUT, Key::Enter, 0, false, false, IDC_BTN_BROWSE, 0, nullptr, 0, false,
     0},
    {"EnterOnACategoryGoesToThePath", IDC_RAD_GENERAL, Key::Enter, 0, false, false, IDC_EDT_OUTPUT, 0, nullptr, 0,
     false, 0},
    {"EnterOnBrowseBrowses", IDC_BTN_BROWSE, Key::Enter, 0, false, false, IDOK, 0, nullptr, 0, true, 0},
    {"EnterOnRunRuns", IDOK, Key::Enter, 0, false, false, 0, IDOK, nullptr, 0, false, 0},
    {"EnterOnCancelCancels", IDCANCEL, Key::Enter, 0, false, false, 0, IDCANCEL, kCancelText, MB_ICONINFORMATION, false,
     0},
    {"EscOnThePathCancels", IDC_EDT_OUTPUT, Key::Esc, 0, false, false, 0, IDCANCEL, kCancelText, MB_ICONINFORMATION,
     false, 0},
    {"EscOnACategoryCancels", IDC_RAD_GENERAL, Key::Esc, 0, false, false, 0, IDCANCEL, kCancelText, MB_ICONINFORMATION,
     false, 0},
    {"Alt2ChecksRealEstate", IDC_EDT_OUTPUT, Key::AltChar, '2', false, false, IDC_RAD_REALESTATE, 0, nullptr, 0, false,
     IDC_RAD_REALESTATE},
    {"Alt3ChecksBoth", IDC_EDT_OUTPUT, Key::AltChar, '3', false, false, IDC_RAD_BOTH, 0, nullptr, 0, false,
     IDC_RAD_BOTH},
    {"Alt1ChecksGeneral", IDCANCEL, Key::AltChar, '1', false, false, IDC_RAD_GENERAL, 0, nullptr, 0, false,
     IDC_RAD_GENERAL},
    {"AltFGoesToThePath", IDC_RAD_GENERAL, Key::AltChar, 'f', false, false, IDC_EDT_OUTPUT, 0, nullptr, 0, false, 0},
    {"AltDBrowses", IDC_RAD_GENERAL, Key::AltChar, 'd', false, false, IDOK, 0, nullptr, 0, true, 0},
};

class Win32ConditionsKeyTest : public Win32ConditionsDlgTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Win32ConditionsKeyTest, KeyReachesTheBehaviourAsTheDialogManagerPassesIt) {
    const KeyCase& c = GetParam();
    // A real folder, so the path exists; the browse rows expect it back as the save dialog's
    // initial folder.
    testsupport::TempFolder folder("deprlink-ui-win32-out");
    const std::string path = folder.Path() + "\\out.xml";
    Open(3);
    // Set before the key, so a run takes this path and Browse splits it into folder and name.
    SetDlgItemTextA(Dialog(), IDC_EDT_OUTPUT, path.c_str());
    FocusOn(c.focus);
    {
        // Shift and Ctrl are held only for the key and its pump; leaving the scope releases them
        // before the checks.
        win32test::HeldKeys held(c.shift, c.ctrl);
        switch (c.key) {
        case Key::F12:
            win32test::PostKeyDown(GetFocus(), VK_F12);
            break;
        case Key::Enter:
            win32test::PostKeyDown(GetFocus(), VK_RETURN);
            break;
        case Key::Esc:
            win32test::PostKeyDown(GetFocus(), VK_ESCAPE);
            break;
        case Key::Down:
            win32test::PostKeyDown(GetFocus(), VK_DOWN);
            break;
        case Key::AltChar:
            // Alt with a character, as the access keys are typed.
            win32test::PostAltChar(GetFocus(), c.altChar);
            break;
        }
        Pump();
    }
    // A dialog still open counts as 0, matching the rows' convention.
    EXPECT_EQ(m_window->Ended() ? m_window->Result() : 0, c.ended);
    if (c.ended == IDOK) {
        // The path the behaviour reads from the edit when it runs.
        EXPECT_EQ(m_behaviour->GetOutputPath(), path);
    }
    if (c.focusAfter != 0) {
        EXPECT_EQ(FocusId(), c.focusAfter);
    }
    if (c.checked != 0) {
        // Exactly one category button is checked, and it is the expected one.
        for (int id : {IDC_RAD_GENERAL, IDC_RAD_REALESTATE, IDC_RAD_BOTH})
            EXPECT_EQ(IsDlgButtonChecked(Dialog(), id) == BST_CHECKED, id == c.checked) << id;
    }
    if (c.message != nullptr) {
        // Exactly one box, owned by the dialog, with the program's caption.
        ASSERT_EQ(m_frontend.messages.size(), 1u);
        EXPECT_EQ(m_frontend.messages[0].strText, c.message);
        EXPECT_EQ(m_frontend.messages[0].strCaption, "所得税(減価償却)");
        EXPECT_EQ(m_frontend.messages[0].nType, c.messageType);
        EXPECT_EQ(m_frontend.messages[0].hOwner, Dialog());
    } else {
        // The streamed text is evaluated only on failure, when there is a first message to show.
        EXPECT_TRUE(m_frontend.messages.empty()) << m_frontend.messages[0].strText;
    }
    ASSERT_EQ(m_frontend.browseCalls.size(), c.browsed ? 1u : 0u);
    if (c.browsed) {
        EXPECT_EQ(m_frontend.browseCalls[0].strTitle, "保存ファイルを指定");
        // The folder keeps its trailing backslash, and the name is given separately.
        EXPECT_EQ(m_frontend.browseCalls[0].strInitialDir, folder.Path() + "\\");
        EXPECT_EQ(m_frontend.browseCalls[0].strInitialName, "out.xml");
    }
}

// The names come from the rows, so a failing case names its key.
INSTANTIATE_TEST_SUITE_P(Keys, Win32ConditionsKeyTest, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The close box, and keys posted before the modal loop runs: RunModal ends
// with what the behaviour decided.
TEST_F(Win32ConditionsDlgTest, ModalLoopEndsWithTheBehavioursAnswer) {
    // Each row posts one message and names the result RunModal must return.
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        int result;
    } cases[] = {
        {"close box", WM_SYSCOMMAND, SC_CLOSE, IDCANCEL},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        {"F12", WM_KEYDOWN, VK_F12, IDOK},
    };
    testsupport::TempFolder folder("deprlink-ui-win32-out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_frontend.messages.clear();
        // Fresh data, behaviour and window for each row, so nothing carries over from the previous
        // one.
        m_data = testsupport::ExampleData(3);
        CConditionsDlg behaviour(nullptr, &m_data, nullptr);
        Win32ConditionsDlg window(behaviour);
        ASSERT_TRUE(window.Create(nullptr));
        SetDlgItemTextA(window.Handle(), IDC_EDT_OUTPUT, (folder.Path() + "\\out.xml").c_str());
        // The close command goes to the dialog itself, and the keys go to the path edit as if
        // typed there.
        const HWND target = c.message == WM_SYSCOMMAND ? window.Handle() : GetDlgItem(window.Handle(), IDC_EDT_OUTPUT);
        PostMessageA(target, c.message, c.wParam, 0);
        // A loop that the key did not end sees the quit message, which
        // comes only once the queue holds nothing else, and ends as cancel.
        PostQuitMessage(0);
        EXPECT_EQ(window.RunModal(), c.result);
        MSG quit;
        // Removes the quit message when the key ended the loop first, so it cannot end the next
        // row's loop early.
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        // The window is hidden once the loop ends, whatever the answer.
        EXPECT_FALSE(IsWindowVisible(window.Handle()));
        // Only the cancelling rows show the information box; F12 shows none.
        EXPECT_EQ(m_frontend.messages.size(), c.result == IDCANCEL ? 1u : 0u);
    }
}

}  // namespace
