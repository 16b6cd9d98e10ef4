// The disk below a test's places, the same on both systems: the Windows
// path through the backend's own mapping (the drive table on Linux, the
// UTF-8 name of the path itself on Windows), then std::filesystem.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "compat/drives.h"
#include "tests/TestEnvironment.h"
#include "tests/support/Places.h"

namespace testsupport {

namespace {

// Maps a test path to the disk: Path places it under the test's own folder, compat::ToHostPath
// turns that into a host path, and FromUtf8 builds the std::filesystem path. The result is nullopt
// when ToHostPath yields nothing, and every caller below then reports absence or does nothing.
std::optional<std::filesystem::path> HostOf(const TestPlaces& places, const std::string& windowsPath) {
    const std::optional<std::string> host = compat::ToHostPath(places.Path(windowsPath).c_str());
    if (!host) return std::nullopt;
    return test_env::FromUtf8(*host);
}

}  // namespace

// The search resumes after the inserted text, so the replacement is never scanned again. On
// Windows Path("C:\\") itself starts with "C:\\", and skipping drive.size() bytes keeps the loop
// from matching it forever. On Linux drive is "C:\\" itself, so the text comes back unchanged.
std::string TestPlaces::PlaceDrive(std::string text) const {
    const std::string drive = Path("C:\\");
    for (size_t at = 0; (at = text.find("C:\\", at)) != std::string::npos; at += drive.size())
        text.replace(at, 3, drive);
    return text;
}

// An unmappable path counts as absent, and filesystem errors go into ignored rather than throwing.
// IsDir and IsEmptyDir follow the same rule.
bool TestPlaces::Exists(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    std::error_code ignored;
    return host && std::filesystem::exists(*host, ignored);
}

bool TestPlaces::IsDir(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    std::error_code ignored;
    return host && std::filesystem::is_directory(*host, ignored);
}

bool TestPlaces::IsEmptyDir(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    std::error_code ignored;
    // is_directory is checked first because is_empty is also true for an empty regular file, which
    // must not count here.
    return host && std::filesystem::is_directory(*host, ignored) && std::filesystem::is_empty(*host, ignored);
}

void TestPlaces::MakeDir(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    std::error_code ignored;
    // Failure is silent. Callers that care check the result with IsDir or Exists.
    if (host) std::filesystem::create_directories(*host, ignored);
}

// Any existing file is truncated, and the bytes are written unchanged. If the path is unmappable
// or the file can't be opened, nothing is written and nothing reports it.
void TestPlaces::WriteFile(const std::string& windowsPath, const std::string& bytes) const {
    const auto host = HostOf(*this, windowsPath);
    if (!host) return;
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An unmappable or unreadable file gives an empty string, the same as an empty file.
std::string TestPlaces::ReadFile(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    if (!host) return std::string();
    std::ifstream in(*host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Removes the whole tree. A missing path is not an error.
void TestPlaces::RemoveAll(const std::string& windowsPath) const {
    const auto host = HostOf(*this, windowsPath);
    std::error_code ignored;
    if (host) std::filesystem::remove_all(*host, ignored);
}

}  // namespace testsupport
