// The progress line drawn on a pseudo-terminal.  Linux only: Windows has
// no pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/TestSupport.h"
#include "ui/TerminalProgress.h"

namespace {

using testsupport::U8;

std::string Bar(int filled) { return "[" + std::string(filled, '#') + std::string(30 - filled, '-') + "]"; }

TEST(TerminalProgressTtyTest, DrawsWhenTheOutputIsATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // The slave side is opened by name, so the view, given no flag, must find the terminal by
    // itself.
    FILE* out = std::fopen(ptsname(master), "w");
    ASSERT_NE(out, nullptr);
    {
        ClTerminalProgress view(out);
        view.SetMainBar(0, 1000, 1000);
        view.Repaint();
    }
    // Closed before reading, so every buffered byte has been written to the terminal.
    std::fclose(out);
    std::string seen;
    char buffer[512];
    pollfd ready{master, POLLIN, 0};
    // Waits at most a second for each chunk and stops at the first newline, which the view writes
    // when it is destroyed.
    while (::poll(&ready, 1, 1000) > 0 && (ready.revents & POLLIN)) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<size_t>(got));
        if (seen.find('\n') != std::string::npos) break;
    }
    ::close(master);
    // Searched for rather than compared, since the terminal's output processing may add bytes such
    // as a carriage return.
    EXPECT_NE(seen.find(U8(u8"集計中 ") + Bar(30)), std::string::npos) << seen;
}

}  // namespace
