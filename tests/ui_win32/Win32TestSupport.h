// What the Windows front end's tests share: the thread's message queue
// drained as a modal loop would, windows looked up by another thread while
// this one sits in a modal box, a front end that records, and the screen
// read back into images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compat/win32.h"
#include "ui/Frontend.h"

namespace win32test {

// Every message the thread has (sent ones included), each first offered to
// preTranslate (true: used up), else translated and dispatched.  Returns
// once the queue is empty.
void Pump(const std::function<bool(MSG&)>& preTranslate = {});

// Posts the key-down of virtKey to window as the keyboard would, with the
// key's scan code.
void PostKeyDown(HWND window, int virtKey);
// Posts the character of an Alt+key press (WM_SYSCHAR), as TranslateMessage
// makes it from the key.
void PostAltChar(HWND window, char key);

// The thread's keyboard state with Shift, Ctrl or Alt held while it lives,
// for GetKeyState; the state before comes back on destruction.
class HeldKeys {
public:
    explicit HeldKeys(bool shift, bool ctrl = false, bool alt = false);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_before[256];
};

std::string ClassOf(HWND window);
std::string TextOf(HWND window);  // cp932
// The direct children in their order, which is the tab order.
std::vector<HWND> Children(HWND parent);
// The child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);
// A control's place and size in dialog units as the dialog manager puts
// it in pixels of dialog.
RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy);

// Waits, on a thread other than the one that runs it, for a visible
// top-level window of thread whose caption is caption (cp932) and, when
// owner is given, whose owner it is; null when none shows within a minute.
HWND WaitForWindow(DWORD thread, const std::string& caption, HWND owner = nullptr);
// Waits for a window whose caption differs from the given one to become
// the thread's (a second box over the first); null after a minute.
HWND WaitForOwnedWindow(DWORD thread, HWND owner);

// Once the thread that acts as the user has done what it could, the
// test's thread must leave its modal loops whatever happened: unless told
// that all went through, a quit message ends them all.
class QuitUnlessDone {
public:
    explicit QuitUnlessDone(DWORD thread) : m_thread(thread) {}
    ~QuitUnlessDone() {
        if (!done) PostThreadMessageA(m_thread, WM_QUIT, 0, 0);
    }
    bool done = false;

private:
    DWORD m_thread;
};

// One message box as its window shows it.
struct StBoxLook {
    std::string strCaption, strText;  // cp932
    HICON hIcon = nullptr;
    std::vector<std::pair<int, std::string>> buttons;  // id, text (cp932)
    HWND hOwner = nullptr;
};
StBoxLook LookAtMessageBox(HWND box);

// Records the message boxes and the save-file dialog instead of showing
// them; installed while it lives.
class RecordingFrontend : public Frontend {
public:
    struct StMessage {
        HWND hOwner;
        std::string strText, strCaption;
        UINT nType;
    };
    struct StBrowse {
        std::string strTitle, strFilter, strDefaultExt, strInitialDir, strInitialName;
    };

    RecordingFrontend();
    ~RecordingFrontend() override;

    std::vector<StMessage> messages;
    std::vector<StBrowse> browseCalls;
    std::optional<std::string> browseAnswer;  // none: the user cancels

    int RunConditions(CConditionsDlg&, HWND) override { return IDCANCEL; }
    std::unique_ptr<IProgressView> CreateProgressView(HWND) override { return nullptr; }
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    bool BrowseSaveFile(const std::string& title, const std::string& filter, const std::string& defaultExt,
                        const std::string& initialDir, const std::string& initialName, std::string& chosen) override;
};

// The screen's pixels, 0x00RRGGBB, top row first.
struct StImage {
    int nWidth = 0, nHeight = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * nWidth + x]; }
};

// What the screen shows in rect (screen coordinates), read from the
// screen's device context.
StImage CaptureScreen(const RECT& rect);
// Writes a 24-bit BMP into the screenshot folder of the build; returns its
// path, empty when it could not be written.
std::string SaveScreenshot(const StImage& image, const std::string& name);
// How many different colours the part of the image shows.
size_t ColoursIn(const StImage& image, const RECT& part);
// The screen at window's rectangle, once what it shows is more than one
// colour and satisfies ready (when given): Wine puts the drawn pixels on
// the display after the drawing call returns, so the test waits for them
// (a minute at most), draining the queue meanwhile.
StImage CaptureWindowWhenDrawn(HWND window, const std::function<bool(const StImage&)>& ready = {},
                               const std::function<bool(MSG&)>& preTranslate = {});

}  // namespace win32test
