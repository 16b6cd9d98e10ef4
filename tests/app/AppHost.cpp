// The host window on Linux: the host socket of compat/host.h, each request
// line recorded as it comes.

#include <gtest/gtest.h>

#include <mutex>

#include "AppTestSupport.h"
#include "compat/host.h"

namespace {

// The one window number the socket server answers for.
const long kWindow = 4242;

}  // namespace

struct FakeHost::Impl {
    std::mutex mutex;
    std::vector<std::string> requests;
    // Every request is recorded and answered true; the mutex guards the list between this handler
    // and Requests.
    compat::HostWindowServer server{kWindow, [this](const std::string& request) {
                                        std::lock_guard<std::mutex> lock(mutex);
                                        requests.push_back(request);
                                        return true;
                                    }};
};

FakeHost::FakeHost() : m_pImpl(std::make_unique<Impl>()) {
    if (!m_pImpl->server.Start()) ADD_FAILURE() << "host socket could not be made";
}

FakeHost::~FakeHost() { m_pImpl->server.Stop(); }

std::vector<std::string> FakeHost::Requests() {
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    return m_pImpl->requests;
}

long FakeHost::Window() const { return kWindow; }

// On Linux every window call reaches the host, so the expected lines are the calls themselves.
std::vector<std::string> SeenByTheHost(const std::vector<std::string>& calls) { return calls; }
