// On Windows the host window is real: a window of the fake's own is made,
// given the host as its parent with SetParent, kept a child while the host
// handles one message, and destroyed again.
#include "FakeLinkage.h"

void ReParentAWindow(HWND host) {
    HWND own = CreateWindowExA(0, "STATIC", "fake", WS_POPUP | WS_CAPTION, 10, 10, 200, 80, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    SetParent(own, host);
    // A round trip through the host's window procedure, which looks for
    // its children whenever it handles a message.
    SendMessageA(host, WM_NULL, 0, 0);
    DestroyWindow(own);
}
