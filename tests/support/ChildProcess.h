// A program started as a separate process on Windows, its output collected
// through a pipe until it has ended.
#pragma once

#include <string>

namespace testsupport {

struct ChildOutcome {
    bool started = false;
    std::string output;  // as written: stdout, and stderr when merged
    int exitCode = -1;
};

enum class ChildStderr { kMerged, kInherited };

// commandLine is a whole Windows command line, program first.  The child
// reads the caller's standard input.
ChildOutcome RunChild(std::wstring commandLine, ChildStderr stderrTo);
// The same for a command line in the ANSI code page.
ChildOutcome RunChild(const std::string& commandLine, ChildStderr stderrTo);

}  // namespace testsupport
