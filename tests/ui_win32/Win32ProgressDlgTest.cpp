// Dialog 131 as the dialog manager makes it from the program's resource,
// with the common controls' progress bars, driven by the real behaviour:
// the bars' ranges, positions and steps as the controls hold them, the
// caption, and a window that no close request ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/testhooks.h"
#include "tests/ui_win32/Win32TestSupport.h"
#include "ui/Frontend.h"
#include "ui/ProgressDlg.h"
#include "ui/win32/Win32Frontend.h"
#include "ui/win32/Win32ProgressDlg.h"

// After windows.h, which compat/win32.h brings.
#include <commctrl.h>

using win32test::ClassOf;
using win32test::DialogUnits;
using win32test::RectInParent;
using win32test::TextOf;
using win32ui::Win32ProgressDlg;

namespace {

// What a window is told, recorded by subclassing it: the captions set and,
// for a progress bar, each bar message with the position after it.
struct StBarMessage {
    UINT message;
    int posAfter;
};

class Recorder {
public:
    static void Watch(HWND window) {
        Recorder& self = Of(window);
        self.m_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::Proc)));
    }
    static Recorder& Of(HWND window) { return s_recorders[window]; }
    static void Forget() { s_recorders.clear(); }

    std::vector<std::string> captions;
    std::vector<StBarMessage> bar;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Recorder& self = Of(window);
        if (message == WM_SETTEXT && lParam != 0) self.captions.push_back(reinterpret_cast<const char*>(lParam));
        const LRESULT result = CallWindowProcA(self.m_proc, window, message, wParam, lParam);
        if (message == PBM_SETRANGE32 || message == PBM_SETSTEP || message == PBM_SETPOS || message == PBM_STEPIT)
            self.bar.push_back({message, static_cast<int>(CallWindowProcA(self.m_proc, window, PBM_GETPOS, 0, 0))});
        return result;
    }

    WNDPROC m_proc = nullptr;
    static std::map<HWND, Recorder> s_recorders;
};

std::map<HWND, Recorder> Recorder::s_recorders;

class Win32ProgressDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(win32ui::InitProgressControls());
        m_window = std::make_unique<Win32ProgressDlg>();
        ASSERT_TRUE(m_window->Created());
        m_behaviour.SetView(m_window.get());
    }
    void TearDown() override {
        m_window.reset();
        Recorder::Forget();
        win32test::Pump();
    }

    HWND Dialog() { return m_window->Handle(); }
    HWND Bar(int id) { return GetDlgItem(Dialog(), id); }
    PBRANGE Range(int id) {
        PBRANGE range = {};
        SendMessageA(Bar(id), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return range;
    }
    int Pos(int id) { return static_cast<int>(SendMessageA(Bar(id), PBM_GETPOS, 0, 0)); }

    std::unique_ptr<Win32ProgressDlg> m_window;
    CProgressDlg m_behaviour;
};

TEST_F(Win32ProgressDlgTest, DialogIsAHiddenPopupWithCaptionAndNoSystemMenu) {
    EXPECT_FALSE(IsWindowVisible(Dialog()));
    EXPECT_EQ(TextOf(Dialog()), "集計中");
    const LONG style = GetWindowLongA(Dialog(), GWL_STYLE);
    EXPECT_EQ(style & (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CHILD | WS_VISIBLE),
              DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    RECT client;
    GetClientRect(Dialog(), &client);
    const RECT size = DialogUnits(Dialog(), 0, 0, 221, 45);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(Win32ProgressDlgTest, BarsAreTheTemplatesAtItsDialogUnits) {
    const struct {
        int id;
        bool smooth;
        int x, y, cx, cy;
    } bars[] = {
        {IDC_PROGRESS_MAIN, true, 5, 5, 211, 22},
        {IDC_PROGRESS_SUB, false, 5, 29, 211, 10},
    };
    const std::vector<HWND> children = win32test::Children(Dialog());
    ASSERT_EQ(children.size(), std::size(bars));
    for (size_t i = 0; i < children.size(); ++i) {
        const auto& c = bars[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetDlgCtrlID(children[i]), c.id);
        EXPECT_EQ(ClassOf(children[i]), PROGRESS_CLASSA);
        const LONG style = GetWindowLongA(children[i], GWL_STYLE);
        const LONG exStyle = GetWindowLongA(children[i], GWL_EXSTYLE);
        EXPECT_EQ((style & PBS_SMOOTH) != 0, c.smooth);
        EXPECT_EQ(style & PBS_VERTICAL, 0);
        RECT window, client;
        GetWindowRect(children[i], &window);
        GetClientRect(children[i], &client);
        const bool frame = window.right - window.left > client.right || window.bottom - window.top > client.bottom;
        if (compat::RunningUnderWine()) {
            // Wine's dialog manager turns a control's WS_BORDER into
            // WS_EX_CLIENTEDGE, and Wine's progress bar takes that edge off
            // as it is created (putting a static edge in its place only
            // when no theme is active; a fresh prefix has one): the bars
            // come without any frame.
            EXPECT_EQ(style & WS_BORDER, 0) << std::hex << style;
            EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE), 0) << std::hex << exStyle;
            EXPECT_FALSE(frame);
        } else {
            // The template's border, as a border or an edge.
            EXPECT_TRUE((style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
                << std::hex << style << " " << exStyle;
            EXPECT_TRUE(frame);
        }
        const RECT want = DialogUnits(Dialog(), c.x, c.y, c.cx, c.cy);
        const RECT got = RectInParent(children[i]);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
    }
}

TEST_F(Win32ProgressDlgTest, InitBarsSetsTheMainBarToAThousandInSingleSteps) {
    m_behaviour.InitBars();
    EXPECT_EQ(Range(IDC_PROGRESS_MAIN).iLow, 0);
    EXPECT_EQ(Range(IDC_PROGRESS_MAIN).iHigh, 1000);
    EXPECT_EQ(Pos(IDC_PROGRESS_MAIN), 0);
    EXPECT_EQ(SendMessageA(Bar(IDC_PROGRESS_MAIN), PBM_GETSTEP, 0, 0), 1);
    // Its caption stays until the run advances.
    EXPECT_EQ(TextOf(Dialog()), "集計中");
}

// Each pulse: the secondary bar to 0..5 at 0, then six steps of the
// control's own, the sixth past the end, where the control starts over.
TEST_F(Win32ProgressDlgTest, PulseStepsTheSecondaryBarSixTimesAndItStartsOver) {
    Recorder::Watch(Bar(IDC_PROGRESS_SUB));
    for (int pulse = 0; pulse < 2; ++pulse) {
        SCOPED_TRACE(pulse);
        Recorder::Of(Bar(IDC_PROGRESS_SUB)).bar.clear();
        m_behaviour.Pulse();
        EXPECT_EQ(Range(IDC_PROGRESS_SUB).iLow, 0);
        EXPECT_EQ(Range(IDC_PROGRESS_SUB).iHigh, 5);
        EXPECT_EQ(SendMessageA(Bar(IDC_PROGRESS_SUB), PBM_GETSTEP, 0, 0), 1);
        const std::vector<StBarMessage>& got = Recorder::Of(Bar(IDC_PROGRESS_SUB)).bar;
        std::vector<int> steps;
        bool atZero = false;
        for (const StBarMessage& m : got) {
            if (m.message == PBM_STEPIT) steps.push_back(m.posAfter);
            if (m.message == PBM_SETPOS || m.message == PBM_SETRANGE32) atZero = atZero || m.posAfter == 0;
        }
        EXPECT_TRUE(atZero);
        EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 1}));
        EXPECT_EQ(Pos(IDC_PROGRESS_SUB), m_behaviour.SubPos());
    }
}

TEST_F(Win32ProgressDlgTest, AdvanceMovesTheMainBarAndShowsThePercentInTheCaption) {
    Recorder::Watch(Dialog());
    m_behaviour.InitBars();
    m_behaviour.Advance(0, 200);
    EXPECT_EQ(Pos(IDC_PROGRESS_MAIN), 200);
    EXPECT_EQ(TextOf(Dialog()), "集計中 20％");
    Recorder::Of(Dialog()).captions.clear();
    m_behaviour.Advance(200, 400);
    EXPECT_EQ(Pos(IDC_PROGRESS_MAIN), 400);
    std::vector<std::string> expected;
    for (int percent = 20; percent <= 40; ++percent) expected.push_back("集計中 " + std::to_string(percent) + "％");
    EXPECT_EQ(Recorder::Of(Dialog()).captions, expected);
    // A range that ends below its start changes nothing.
    m_behaviour.Advance(500, 450);
    EXPECT_EQ(Pos(IDC_PROGRESS_MAIN), 400);
    m_behaviour.Advance(400, 1000);
    EXPECT_EQ(Pos(IDC_PROGRESS_MAIN), 1000);
    EXPECT_EQ(TextOf(Dialog()), "集計中 100％");
}

// No button, no close box: a close asked for by the window manager, Esc
// through the dialog manager, or WM_CLOSE leave it on the screen.
TEST_F(Win32ProgressDlgTest, NothingClosesIt) {
    ShowWindow(Dialog(), SW_SHOW);
    PostMessageA(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(Dialog(), WM_CLOSE, 0, 0);
    win32test::PostKeyDown(Dialog(), VK_ESCAPE);
    win32test::Pump([this](MSG& msg) { return IsDialogMessageA(Dialog(), &msg) != FALSE; });
    EXPECT_TRUE(IsWindow(Dialog()));
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_EQ(GetSystemMenu(Dialog(), FALSE) != nullptr && (GetWindowLongA(Dialog(), GWL_STYLE) & WS_SYSMENU), false);
}

// The front end's progress window: shown, in the middle of the screen.
TEST(Win32ProgressViewTest, FrontEndShowsItCentred) {
    ASSERT_TRUE(win32ui::InitProgressControls());
    const std::unique_ptr<Frontend> frontend = MakeWindowFrontend();
    const std::unique_ptr<IProgressView> view = frontend->CreateProgressView(nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Handle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(view->Handle()));
    RECT area, own;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(view->Handle(), &own);
    EXPECT_LE(std::abs((own.left + own.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((own.top + own.bottom) - (area.top + area.bottom)), 1);
}

}  // namespace
