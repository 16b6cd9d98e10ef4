// Where a test's Windows paths land, the same drives on both systems: C:
// fixed, E: removable, S: network, Q: CD-ROM, M: RAM disk, N: no root
// directory, R: fixed and read-only, \\SERVER\share and the read-only
// \\SERVER\roshare.
//
// On Linux they are a drive table in the test's platform home, each drive
// a folder of the home (Places.cpp).  On Windows they are the Wine
// prefix's own (scripts/wine-drives.sh) and every test process shares
// them, so a test works below a folder of its own on each drive it writes
// to: "C:\\out\\a.xml" is "C:\\deprlink-<process>-<n>\\out\\a.xml" there,
// and the folders go when the object does (Places_win32.cpp).
#pragma once

#include <string>

#include "tests/support/TestSupport.h"

namespace testsupport {

class TestPlaces {
public:
    explicit TestPlaces(const ScopedPlatformHome& home);
    ~TestPlaces();
    TestPlaces(const TestPlaces&) = delete;
    TestPlaces& operator=(const TestPlaces&) = delete;

    // The Windows path (code page 932) where this test's windowsPath is:
    // the path itself on Linux; on Windows an absolute path of a drive or
    // share goes below the test's folder on it ("C:" and "C:\\" name that
    // folder), and anything else (relative, a share without a separator
    // after its name) stays as it is.
    std::string Path(const std::string& windowsPath) const;
    // Every "C:\\" of text (a script, a command line) as Path gives it.
    std::string PlaceDrive(std::string text) const;

    // The disk below Path(windowsPath), reached around the program's calls.
    bool Exists(const std::string& windowsPath) const;
    bool IsDir(const std::string& windowsPath) const;
    bool IsEmptyDir(const std::string& windowsPath) const;
    void MakeDir(const std::string& windowsPath) const;  // with its parents
    void WriteFile(const std::string& windowsPath, const std::string& bytes) const;
    std::string ReadFile(const std::string& windowsPath) const;
    void RemoveAll(const std::string& windowsPath) const;

private:
    std::string m_strFolder;  // Windows: the name of the test's folders
};

// The Windows path of a file on a disk with no room left: /dev/full
// through Z: on Linux; on Windows a file of this process on F:, the full
// drive of the tests' Wine prefix.
std::string FullDiskFile();

}  // namespace testsupport
