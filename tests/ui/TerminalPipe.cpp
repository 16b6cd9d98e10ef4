// Pipes and pseudo-terminals for the terminal's tests on Linux.

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "TerminalTestSupport.h"

bool MakePipe(int fds[2]) { return pipe(fds) == 0; }

int ReadPipe(int fd, char* buffer, unsigned size) { return static_cast<int>(read(fd, buffer, size)); }

int WritePipe(int fd, const char* bytes, unsigned size) { return static_cast<int>(write(fd, bytes, size)); }

void ClosePipe(int fd) { close(fd); }

// The terminal side does not echo, so that only the program writes to the
// output; the script's bytes are typed at once and the line discipline
// hands them over line by line.
bool TypeOnTerminal(const std::string& script, int* in, int* master) {
    if (openpty(master, in, nullptr, nullptr, nullptr) != 0) return false;
    termios mode;
    tcgetattr(*in, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(*in, TCSANOW, &mode);
    if (write(*master, script.data(), script.size()) != static_cast<ssize_t>(script.size())) ADD_FAILURE();
    const char eof = static_cast<char>(mode.c_cc[VEOF]);
    if (write(*master, &eof, 1) != 1) ADD_FAILURE();
    return true;
}
