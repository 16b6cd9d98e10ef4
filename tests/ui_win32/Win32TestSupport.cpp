/*
 * Helpers for driving Win32 windows in tests: draining the thread's message queue, posting keys as
 * the keyboard would, faking held modifier keys, reading window classes, texts, children and
 * geometry, and a Frontend that records calls instead of showing them. Another thread finds a
 * thread's windows by polling EnumThreadWindows every 20 ms. Screen pixels are copied into
 * 0x00RRGGBB images, which can be saved as BMP or have their colours counted.
 * CaptureWindowWhenDrawn joins these pieces: each round it pumps, captures the window's rectangle,
 * and returns once the capture has more than one colour and the caller's test agrees. Wait and
 * CaptureWindowWhenDrawn share the kWaitSteps limit.
 */
#include "tests/ui_win32/Win32TestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace win32test {

// PM_REMOVE takes each message off the queue, and the loop ends as soon as PeekMessage finds none,
// so this never blocks. A true result from preTranslate skips translation and dispatch.
void Pump(const std::function<bool(MSG&)>& preTranslate) {
    MSG msg;
    // PeekMessage also delivers the messages other threads send.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (preTranslate && preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PostKeyDown(HWND window, int virtKey) {
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(virtKey), MAPVK_VK_TO_VSC);
    // In lParam, bits 0-15 hold the repeat count of 1 and bits 16-23 hold the scan code. A scan
    // code of 0x1C gives 0x001C0001.
    PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(virtKey), static_cast<LPARAM>(1 | (scan << 16)));
}

void PostAltChar(HWND window, char key) {
    // The low byte of VkKeyScanA is the virtual key, and its shift-state byte is dropped. wParam
    // goes through unsigned char so bytes above 0x7F do not sign-extend.
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(VkKeyScanA(key) & 0xFF), MAPVK_VK_TO_VSC);
    // Bit 29: the Alt key is held.
    PostMessageA(window, WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(key)),
                 static_cast<LPARAM>(1 | (scan << 16) | (1u << 29)));
}

// The snapshot is taken before any change so the destructor can restore it. Each requested
// modifier gets its down bit 0x80 on both the generic and the left key, so GetKeyState sees it
// through either code. Modifiers not requested keep their previous state.
HeldKeys::HeldKeys(bool shift, bool ctrl, bool alt) {
    GetKeyboardState(m_before);
    BYTE state[256];
    std::memcpy(state, m_before, sizeof state);
    auto hold = [&](int key, bool held) {
        if (held) state[key] |= 0x80;
    };
    hold(VK_SHIFT, shift);
    hold(VK_LSHIFT, shift);
    hold(VK_CONTROL, ctrl);
    hold(VK_LCONTROL, ctrl);
    hold(VK_MENU, alt);
    hold(VK_LMENU, alt);
    SetKeyboardState(state);
}

// The whole snapshot is restored, which also undoes any other key changes made while the object
// lived.
HeldKeys::~HeldKeys() { SetKeyboardState(m_before); }

std::string ClassOf(HWND window) {
    // The buffer is zeroed, so a failed call yields an empty string. Longer class names are cut to
    // 255 bytes.
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    // Texts longer than 1023 bytes are cut.
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    // GW_HWNDNEXT walks siblings in z-order starting at the first child. Only direct children are
    // listed.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

RECT RectInParent(HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Passing two points converts both corners from screen coordinates to the parent's client
    // coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy) {
    // The dialog manager converts a control's place and its size each on
    // its own, so the right edge is the converted width past the converted
    // left edge (which can be a pixel off converting the right edge).
    RECT units = {x, y, cx, cy};
    MapDialogRect(dialog, &units);
    // The returned rectangle is left, top, right and bottom in pixels, built from the separately
    // converted position and size.
    return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

namespace {

// A minute in steps of 20 ms: only a failing test waits that long.
constexpr int kWaitSteps = 3000;

// Passed to MatchWindow through the LPARAM. A null caption or owner matches any window, and found
// carries the match back.
struct StSearch {
    DWORD thread;
    const std::string* caption;
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<StSearch*>(param);
    if (!IsWindowVisible(window)) return TRUE;
    if (search->owner != nullptr && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
    if (search->caption != nullptr && TextOf(window) != *search->caption) return TRUE;
    search->found = window;
    // Returning FALSE stops the enumeration at the first visible match.
    return FALSE;
}

// The search is taken by value, and found is cleared before each enumeration, so a stale match
// never returns. The result is null after kWaitSteps rounds of 20 ms.
HWND Wait(StSearch search) {
    for (int step = 0; step < kWaitSteps; ++step) {
        search.found = nullptr;
        EnumThreadWindows(search.thread, MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(20);
    }
    return nullptr;
}

}  // namespace

HWND WaitForWindow(DWORD thread, const std::string& caption, HWND owner) {
    return Wait({thread, &caption, owner, nullptr});
}

// No caption is given, so any visible window of the thread whose owner is owner matches.
HWND WaitForOwnedWindow(DWORD thread, HWND owner) { return Wait({thread, nullptr, owner, nullptr}); }

StBoxLook LookAtMessageBox(HWND box) {
    StBoxLook look;
    look.strCaption = TextOf(box);
    look.hOwner = GetWindow(box, GW_OWNER);
    // The box's template has every button; those it does not use are
    // hidden.
    for (HWND child : Children(box)) {
        if (!IsWindowVisible(child)) continue;
        const std::string name = ClassOf(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (name == "Button") {
            // Buttons are recorded in child order, each with its control id and text.
            look.buttons.emplace_back(GetDlgCtrlID(child), TextOf(child));
        } else if (name == "Static") {
            if ((style & SS_TYPEMASK) == SS_ICON)
                look.hIcon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            else if (look.strText.empty())
                look.strText = TextOf(child);
        }
    }
    return look;
}

// Installs itself as the front end for its lifetime, and the destructor sets the front end to
// null.
RecordingFrontend::RecordingFrontend() { SetFrontend(this); }
RecordingFrontend::~RecordingFrontend() { SetFrontend(nullptr); }

int RecordingFrontend::MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    messages.push_back({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    // Yes/no boxes answer IDNO and all other boxes IDOK, so code under test takes the declining
    // path of a question.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

bool RecordingFrontend::BrowseSaveFile(const std::string& title, const std::string& filter,
                                       const std::string& defaultExt, const std::string& initialDir,
                                       const std::string& initialName, std::string& chosen) {
    browseCalls.push_back({title, filter, defaultExt, initialDir, initialName});
    // Every call is recorded first. With no browseAnswer the user cancels and chosen is left
    // untouched.
    if (!browseAnswer) return false;
    chosen = *browseAnswer;
    return true;
}

StImage CaptureScreen(const RECT& rect) {
    StImage image;
    image.nWidth = rect.right - rect.left;
    image.nHeight = rect.bottom - rect.top;
    // An empty or inverted rectangle returns an empty image without touching GDI.
    if (image.nWidth <= 0 || image.nHeight <= 0) return StImage();
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.nWidth;
    // A negative height makes the DIB top-down, so row 0 of the bits is the top row, matching
    // StImage::At.
    info.bmiHeader.biHeight = -image.nHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, image.nWidth, image.nHeight, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch the BitBlt, so the bits are read only after GdiFlush.
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.nWidth) * image.nHeight);
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before pixels are
    // compared.
    for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

std::string SaveScreenshot(const StImage& image, const std::string& name) {
    std::string folder = DEPRLINK_SCREENSHOT_DIR;
    // The build folder of a cross build is a path of the building machine,
    // which Wine shows on Z:.
    if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
    std::error_code ignored;
    // Directory errors are ignored. A folder that cannot be made shows up as a failed stream, and
    // so as an empty result.
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/" + name;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, which pads to 16.
    const int rowBytes = (image.nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = image.nWidth;
    header.biHeight = image.nHeight;  // bottom row first
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * image.nHeight);
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    std::vector<char> row(static_cast<size_t>(rowBytes), 0);
    // A positive height means the file stores rows bottom-up, so the image's rows are written from
    // the last one. Each pixel's bytes go out blue, green, red.
    for (int y = image.nHeight - 1; y >= 0; --y) {
        for (int x = 0; x < image.nWidth; ++x) {
            const uint32_t pixel = image.At(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<char>(pixel & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
        }
        out.write(row.data(), rowBytes);
    }
    // The path is returned only if every write succeeded.
    return out.good() ? path : std::string();
}

size_t ColoursIn(const StImage& image, const RECT& part) {
    std::set<uint32_t> colours;
    // The loops clamp the part to the image as CountIn does, and the set keeps each colour once.
    for (int y = std::max(0, static_cast<int>(part.top)); y < std::min(image.nHeight, static_cast<int>(part.bottom));
         ++y)
        for (int x = std::max(0, static_cast<int>(part.left)); x < std::min(image.nWidth, static_cast<int>(part.right));
             ++x)
            colours.insert(image.At(x, y));
    return colours.size();
}

StImage CaptureWindowWhenDrawn(HWND window, const std::function<bool(const StImage&)>& ready,
                               const std::function<bool(MSG&)>& preTranslate) {
    StImage image;
    for (int step = 0; step < kWaitSteps; ++step) {
        Pump(preTranslate);
        RECT rect;
        GetWindowRect(window, &rect);
        image = CaptureScreen(rect);
        const RECT whole = {0, 0, image.nWidth, image.nHeight};
        // Requiring more than one colour rejects the blank rectangle seen before drawing reaches
        // the display. A missing ready test accepts any such capture.
        if (ColoursIn(image, whole) > 1 && (!ready || ready(image))) return image;
        Sleep(20);
    }
    // After the time limit the last capture is returned anyway, so callers check their condition
    // again themselves.
    return image;
}

}  // namespace win32test
