// Pipes for the terminal's tests on Windows: the runtime's, binary, with
// room for a whole script and a whole run's output (a writer to a full
// pipe waits for its reader, which reads only once the run is over).

#include <fcntl.h>
#include <io.h>

#include "TerminalTestSupport.h"

bool MakePipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY) == 0; }

int ReadPipe(int fd, char* buffer, unsigned size) { return static_cast<int>(read(fd, buffer, size)); }

int WritePipe(int fd, const char* bytes, unsigned size) { return static_cast<int>(write(fd, bytes, size)); }

void ClosePipe(int fd) { close(fd); }

bool TypeOnTerminal(const std::string&, int*, int*) {
    ADD_FAILURE() << "Windows has no pseudo-terminal";
    return false;
}
