#include "ChildProcess.h"

#include <windows.h>

namespace testsupport {

ChildOutcome RunChild(std::wstring commandLine, ChildStderr stderrTo) {
    ChildOutcome outcome;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return outcome;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = stderrTo == ChildStderr::kMerged ? writeEnd : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    outcome.started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (outcome.started) {
        // Read until the child has ended, not to the end of the pipe: a
        // process that Wine starts on the way (its desktop) may inherit the
        // pipe and hold it open long after.  What the child wrote before it
        // ended is read after the wait that saw it end.
        for (bool ended = false; !ended;) {
            ended = WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
            DWORD ready = 0;
            while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &ready, nullptr) && ready > 0) {
                char buffer[4096];
                DWORD got = 0;
                if (!ReadFile(readEnd, buffer, ready < sizeof buffer ? ready : sizeof buffer, &got, nullptr)) break;
                outcome.output.append(buffer, got);
            }
        }
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) outcome.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return outcome;
}

ChildOutcome RunChild(const std::string& commandLine, ChildStderr stderrTo) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, commandLine.data(), static_cast<int>(commandLine.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, commandLine.data(), static_cast<int>(commandLine.size()), wide.data(), length);
    return RunChild(std::move(wide), stderrTo);
}

}  // namespace testsupport
