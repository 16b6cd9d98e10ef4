// What reaches the screen: dialogs 130 and 131 and a message box read back
// from the screen's device context (not from the windows' own painting),
// saved as BMP files in the build's screenshot folder, and looked at: the
// labels carry text, the main bar is filled as far as the run has come.
// These cases run alone (RUN_SERIAL), so no other test's window covers
// the one looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/ExampleData.h"
#include "tests/support/PlatformStore.h"
#include "tests/ui_win32/Win32TestSupport.h"
#include "ui/ConditionsDlg.h"
#include "ui/Frontend.h"
#include "ui/ProgressDlg.h"
#include "ui/win32/Win32ConditionsDlg.h"
#include "ui/win32/Win32Frontend.h"

using win32test::StImage;

namespace {

// The part of a window's capture where child lies.
RECT PartOf(HWND window, HWND child) {
    // GetWindowRect gives screen coordinates for both windows. Shifting the child's rectangle by
    // the window's top-left corner places it in an image captured from the window's rectangle.
    // Example: a window at (100,50) and a child at (120,80)-(200,95) give (20,30)-(100,45).
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetWindowRect(child, &inner);
    OffsetRect(&inner, -outer.left, -outer.top);
    return inner;
}

// Pixels are 0x00RRGGBB, and a pixel counts as a stroke only when every channel is below 0x60. The
// bound is strict, so 0x5F5F5F is dark and 0x606060 is not.
bool IsDark(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
}

// The loops clamp the part to the image, so a rectangle reaching past an edge is counted only
// where pixels exist. An empty image or an inverted rectangle gives 0.
int CountIn(const StImage& image, const RECT& part, const std::function<bool(uint32_t)>& match) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(part.top)); y < std::min(image.nHeight, static_cast<int>(part.bottom));
         ++y)
        for (int x = std::max(0, static_cast<int>(part.left)); x < std::min(image.nWidth, static_cast<int>(part.right));
             ++x)
            if (match(image.At(x, y))) ++count;
    return count;
}

// A COLORREF keeps red in its low byte, while captured pixels keep red in bits 16-23. The bytes
// are swapped so a system colour compares directly with pixels: red 0x00, green 0x78 and blue 0xD7
// become 0x000078D7.
uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// The capture reads the screen rather than the window's own painting, so any window lying over
// this one would show in it. Topmost keeps the window above the others.
void RaiseOverAll(HWND window) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

TEST(Win32ScreenTest, ConditionsDialogShowsItsTextsOnTheScreen) {
    ASSERT_TRUE(win32ui::InitProgressControls());
    testsupport::ScopedPlatformStore home("deprlink-ui-win32");
    StDATAINFO data = testsupport::ExampleData(3);
    CConditionsDlg behaviour(nullptr, &data, nullptr);
    win32ui::Win32ConditionsDlg window(behaviour);
    ASSERT_TRUE(window.Create(nullptr));
    window.Show();
    RaiseOverAll(window.Handle());

    // Every label of the data and the 実行 button show dark strokes.
    const int shown[] = {IDC_LBL_NAME_CAPTION, IDC_LBL_NAME, IDC_LBL_PERIOD, IDC_RAD_BOTH, IDOK};
    // Each listed control needs at least 10 dark pixels in its part of the capture. Fewer means it
    // has not reached the screen yet. The same lambda is the wait's ready test and is checked
    // again after the wait.
    auto labelsDrawn = [&](const StImage& image) {
        for (int id : shown)
            if (CountIn(image, PartOf(window.Handle(), GetDlgItem(window.Handle(), id)), IsDark) < 10) return false;
        return true;
    };
    // Pumped messages are first offered to the window's PreTranslate, as the dialog's own loop
    // would offer them.
    const StImage image = win32test::CaptureWindowWhenDrawn(window.Handle(), labelsDrawn,
                                                            [&](MSG& msg) { return window.PreTranslate(msg); });
    // SaveScreenshot returns an empty path when the file could not be written.
    EXPECT_FALSE(win32test::SaveScreenshot(image, "conditions-130.bmp").empty());
    EXPECT_TRUE(labelsDrawn(image));
    const RECT whole = {0, 0, image.nWidth, image.nHeight};
    // At least three distinct colours over the whole capture rules out a blank or two-toned image
    // passing by chance.
    EXPECT_GE(win32test::ColoursIn(image, whole), 3u);
}

TEST(Win32ScreenTest, ProgressDialogShowsTheRunsAdvanceOnTheScreen) {
    int argc = 0;
    ASSERT_TRUE(StartWindowFrontend(argc, nullptr));
    const std::unique_ptr<Frontend> frontend = MakeWindowFrontend();
    const std::unique_ptr<IProgressView> view = frontend->CreateProgressView(nullptr);
    ASSERT_NE(view, nullptr);
    CProgressDlg behaviour(view.get());
    behaviour.InitBars();
    // The checks below treat 500 as half of the main bar's range, as set up by InitBars.
    behaviour.Advance(0, 500);
    RaiseOverAll(view->Handle());

    // Half the main bar in the bar's colour, the other half not.
    const HWND bar = GetDlgItem(view->Handle(), IDC_PROGRESS_MAIN);
    // The bar's filled part is compared with the highlight colour, converted to the image's byte
    // order.
    const uint32_t fill = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    auto halfFilled = [&](const StImage& image) {
        const RECT part = PartOf(view->Handle(), bar);
        const int width = part.right - part.left;
        // Both regions are inset 4 pixels from the bar's border and stop 8 pixels short of the
        // middle, so the border and the exact boundary pixel never decide the result. Example:
        // part.left 10 and width 200 give a left region from x 14 to 102 and a right region from
        // 118 to 206.
        const RECT left = {part.left + 4, part.top + 4, part.left + width / 2 - 8, part.bottom - 4};
        const RECT right = {part.left + width / 2 + 8, part.top + 4, part.right - 4, part.bottom - 4};
        auto isFill = [&](uint32_t pixel) { return pixel == fill; };
        const int leftArea = (left.right - left.left) * (left.bottom - left.top);
        // The left region must be fill everywhere and the right region nowhere.
        return CountIn(image, left, isFill) == leftArea && CountIn(image, right, isFill) == 0;
    };
    const StImage image = win32test::CaptureWindowWhenDrawn(view->Handle(), halfFilled);
    EXPECT_FALSE(win32test::SaveScreenshot(image, "progress-131.bmp").empty());
    EXPECT_TRUE(halfFilled(image));
    EXPECT_EQ(win32test::TextOf(view->Handle()), "集計中 50％");
}

TEST(Win32ScreenTest, MessageBoxShowsItsTextAndButtonsOnTheScreen) {
    int argc = 0;
    ASSERT_TRUE(StartWindowFrontend(argc, nullptr));
    const std::unique_ptr<Frontend> frontend = MakeWindowFrontend();
    const DWORD thread = GetCurrentThreadId();
    StImage image;
    bool found = false, drawn = false;
    // MessageBox blocks this thread in its modal loop. A second thread plays the user: it finds
    // the box by caption, captures it from the screen, then clicks いいえ.
    std::thread user([&] {
        // If the box never shows, leaving the lambda posts WM_QUIT so the main thread's modal loop
        // ends instead of hanging. Once the box is found, done is set and the posted IDNO ends it
        // instead.
        win32test::QuitUnlessDone quit(thread);
        const HWND box = win32test::WaitForWindow(thread, "所得税(減価償却)");
        found = box != nullptr;
        if (!found) return;
        quit.done = true;
        RaiseOverAll(box);
        // Text and both buttons carry dark strokes.
        auto textDrawn = [&](const StImage& shot) {
            // Only visible buttons and statics without the icon style are checked, so hidden
            // template buttons and the icon are skipped.
            for (HWND child : win32test::Children(box)) {
                if (!IsWindowVisible(child)) continue;
                const std::string name = win32test::ClassOf(child);
                const bool text = name == "Button" ||
                                  (name == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON);
                if (text && CountIn(shot, PartOf(box, child), IsDark) < 10) return false;
            }
            return true;
        };
        // The loop allows 3000 rounds of 20 ms, about a minute. It does not pump messages, because
        // the box's own modal loop runs on the main thread.
        for (int step = 0; step < 3000; ++step) {
            RECT rect;
            GetWindowRect(box, &rect);
            image = win32test::CaptureScreen(rect);
            drawn = textDrawn(image);
            if (drawn) break;
            Sleep(20);
        }
        // The click is posted whether or not the text was drawn, so the box always closes. IDNO is
        // then checked as MessageBox's result.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    });
    const int result = frontend->MessageBox(nullptr, "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？",
                                            "所得税(減価償却)", MB_YESNO | MB_ICONQUESTION);
    // found, image and drawn are written by the user thread, so they are read only after the join.
    user.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(result, IDNO);
    EXPECT_FALSE(win32test::SaveScreenshot(image, "messagebox.bmp").empty());
    EXPECT_TRUE(drawn);
}

}  // namespace
