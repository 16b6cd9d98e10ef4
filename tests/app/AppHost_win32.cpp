// The host window on Windows: a hidden top-level window of the test's own
// thread, whose number goes on the command line as the accounting
// product's does.  The program's EnableWindow sends it WM_ENABLE on every
// change of state (at once: the window is this thread's), and its
// PostMessageA waits in this thread's queue until Requests takes it out.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"

namespace {

const wchar_t kClass[] = L"DeprLinkTestHost";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* requests = reinterpret_cast<std::vector<std::string>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (requests != nullptr) {
        if (message == WM_ENABLE) {
            requests->push_back(std::string("EnableWindow ") + (wParam ? "1" : "0"));
            return 0;
        }
        // What the system posts itself lies below WM_USER.
        if (message >= WM_USER) {
            requests->push_back("PostMessage " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                                std::to_string(static_cast<long long>(lParam)));
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

struct FakeHost::Impl {
    HWND window = nullptr;
    std::vector<std::string> requests;
};

FakeHost::FakeHost() : m_pImpl(std::make_unique<Impl>()) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);  // fails harmlessly for the second host
    m_pImpl->window = CreateWindowExW(0, kClass, L"test host window", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_pImpl->window == nullptr) {
        ADD_FAILURE() << "no host window (error " << GetLastError() << "): is there a display?";
        return;
    }
    SetWindowLongPtrW(m_pImpl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_pImpl->requests));
}

FakeHost::~FakeHost() {
    if (m_pImpl->window != nullptr) DestroyWindow(m_pImpl->window);
}

std::vector<std::string> FakeHost::Requests() {
    MSG message;
    while (m_pImpl->window != nullptr && PeekMessageW(&message, m_pImpl->window, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    return m_pImpl->requests;
}

long FakeHost::Window() const { return static_cast<long>(reinterpret_cast<intptr_t>(m_pImpl->window)); }

// SetForegroundWindow tells the window nothing it could be sure to see: the
// system may refuse it (another process has the foreground), and a hidden
// window is not activated.  bokctl run's host lines leave it out on both
// systems.
std::vector<std::string> SeenByTheHost(const std::vector<std::string>& calls) {
    std::vector<std::string> seen;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(seen),
                 [](const std::string& call) { return call != "SetForegroundWindow"; });
    return seen;
}
