// The tests' drives on Windows: the Wine prefix's (scripts/wine-drives.sh),
// shared by every test process, so each TestPlaces has a folder of its own
// on every drive a test writes to, named by the process and a count in it.

#include <windows.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "compat/mbcs.h"
#include "tests/support/Places.h"

namespace testsupport {

namespace {

// The writable roots: the others are only ever looked at.
const char* const kRoots[] = {"C:\\", "E:\\", "S:\\", "\\\\SERVER\\share\\"};

std::filesystem::path HostPath(const std::string& windowsPath) {
    const std::string name = compat::SjisToUtf8(windowsPath);
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

TestPlaces::TestPlaces(const ScopedPlatformHome&) {
    static int s_nCount = 0;
    m_strFolder = "deprlink-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(s_nCount++);
    // A process of the same number may have left one behind.
    for (const char* root : kRoots) {
        std::error_code ignored;
        std::filesystem::remove_all(HostPath(root + m_strFolder), ignored);
        CreateDirectoryA((root + m_strFolder).c_str(), nullptr);
    }
}

TestPlaces::~TestPlaces() {
    for (const char* root : kRoots) {
        std::error_code ignored;
        std::filesystem::remove_all(HostPath(root + m_strFolder), ignored);
    }
}

std::string TestPlaces::Path(const std::string& windowsPath) const {
    const std::string& path = windowsPath;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const size_t serverEnd = path.find('\\', 3);
        if (serverEnd == std::string::npos) return path;
        const size_t shareEnd = path.find('\\', serverEnd + 1);
        if (shareEnd == std::string::npos) return path;
        return path.substr(0, shareEnd + 1) + m_strFolder + "\\" + path.substr(shareEnd + 1);
    }
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        if (path.size() == 2) return path + "\\" + m_strFolder + "\\";
        if (path[2] == '\\') return path.substr(0, 3) + m_strFolder + "\\" + path.substr(3);
    }
    return path;
}

std::string FullDiskFile() { return "F:\\deprlink-" + std::to_string(GetCurrentProcessId()) + ".xml"; }

}  // namespace testsupport
