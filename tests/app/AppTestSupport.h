// The application's platform home with the test's places on the drives,
// and a host window; the message boxes are recorded with tests/support.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Places.h"
#include "tests/support/PlatformStore.h"

using testsupport::MessageRecorder;
using testsupport::U8;

// The home (tests/support) with its places (Places.h), the store filled
// from importText, and the program as C:\Prog\DeprLinkStd.exe, with a
// BortaDef.ini of the given text beside it (none when null).
class TempHome : public testsupport::ScopedPlatformStore {
public:
    explicit TempHome(const std::string& importText, const char* bortaDef = "[ProgramLevel]\r\nQZ14_G=1\r\n");
    ~TempHome();

    // The Windows path where the test's path is (Places.h).
    std::string P(const std::string& windowsPath) const { return places.Path(windowsPath); }

    testsupport::TestPlaces places{*this};
};

// The host window, recording what the program does to it as the lines of
// compat/host.h ("EnableWindow 0", "PostMessage 32769 3 0", ...): on Linux
// served over its socket (AppHost.cpp), on Windows a real hidden window of
// the test that learns it from its messages (AppHost_win32.cpp).
class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    std::vector<std::string> Requests();
    // The window's number, as the command line carries it.
    long Window() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// The lines FakeHost records of the program's window calls, in order: all
// of them on Linux; on Windows those a window is told of.
std::vector<std::string> SeenByTheHost(const std::vector<std::string>& calls);

// The sample import text the tests start from: one user "yamada" who has
// selected the data number given, eras, and the data sets given.
std::string BaseImport(const std::string& dataSections, int selected = 1);
