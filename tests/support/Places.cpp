// The tests' drives on Linux: a drive table in the test's home, each drive
// a folder of the home, so every path is the test's own as it stands.

#include "tests/support/Places.h"

namespace testsupport {

TestPlaces::TestPlaces(const ScopedPlatformHome& home) {
    const char* const folders[] = {"drive_c", "drive_e", "drive_s", "drive_q", "drive_m",
                                   "drive_n", "drive_r", "share",   "roshare"};
    for (const char* folder : folders) home.MakeDir(folder);
    home.WriteDrives(
        "C:               fixed      drive_c\n"
        "E:               removable  drive_e\n"
        "S:               remote     drive_s\n"
        "Q:               cdrom      drive_q\n"
        "M:               ramdisk    drive_m\n"
        "N:               noroot     drive_n\n"
        "R:               fixed      drive_r   ro\n"
        "\\\\SERVER\\share    remote  share\n"
        "\\\\SERVER\\roshare  remote  roshare  ro\n");
}

TestPlaces::~TestPlaces() = default;

std::string TestPlaces::Path(const std::string& windowsPath) const { return windowsPath; }

std::string FullDiskFile() { return "Z:\\dev\\full"; }

}  // namespace testsupport
