// What only Windows' drives show of the output path: names found without
// regard to case, and the full drive F:, which is still a usable drive
// (the write fails later, in the report writer).

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/OutputPath.h"

namespace {

TEST(OutputPathWindowsTest, FolderNamesAreFoundWithoutRegardToCase) {
    testsupport::ScopedPlatformHome home{"deprlink-ui"};
    testsupport::TestPlaces places{home};
    places.MakeDir("C:\\out");
    EXPECT_TRUE(FolderExists(places.Path("C:\\out\\").c_str()));
    EXPECT_TRUE(FolderExists(places.Path("c:\\OUT\\").c_str()));
}

TEST(OutputPathWindowsTest, AFullDriveIsAUsableDrive) {
    if (GetDriveTypeA("F:\\") != DRIVE_FIXED)
        GTEST_SKIP() << "no full drive (scripts/wine-drives.sh mounts one as root)";
    EXPECT_TRUE(IsDriveUsable("F:\\a.xml"));
}

}  // namespace
