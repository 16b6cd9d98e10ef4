// What only the drive table of the Linux build shows of the output path:
// a drive of unknown type (Wine has no such type: one it does not know is
// a fixed disk), a fixed drive whose folder is missing, folder names that
// keep their case, and a name the host refuses for its length in UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "ui/OutputPath.h"

namespace {

class OutputPathTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDrives(home, {"C: fixed drive_c", "U: unknown drive_u", "G: fixed gone"}, {"drive_c", "drive_u"});
    }

    testsupport::ScopedPlatformHome home{"deprlink-ui"};
};

TEST_F(OutputPathTableTest, UnknownDrivesAndMissingFoldersAreNotUsable) {
    EXPECT_TRUE(IsDriveUsable("C:\\a.xml"));
    EXPECT_FALSE(IsDriveUsable("U:\\a.xml"));
    EXPECT_FALSE(IsDriveUsable("G:\\a.xml"));
}

// The host's folders keep the case of their names; Windows finds C:\out\ as
// c:\OUT\ (OutputPathPlaces_win32.cpp).
TEST_F(OutputPathTableTest, FolderNamesKeepTheirCase) {
    home.MakeDir("drive_c/out");
    EXPECT_TRUE(FolderExists("C:\\out\\"));
    EXPECT_FALSE(FolderExists("c:\\OUT\\"));
}

// The host refuses a name of more than 255 bytes; 100 "表" are 200 bytes
// here and 300 in UTF-8.
TEST_F(OutputPathTableTest, ALevelTooLongForTheHostIsRolledBack) {
    std::string tooLong;
    for (int i = 0; i < 100; ++i) tooLong += "表";
    home.MakeDir("drive_c/base");
    EXPECT_FALSE(EnsureFolder(("C:\\base\\new1\\" + tooLong + "\\").c_str()));
    EXPECT_TRUE(home.IsDir("drive_c/base"));
    EXPECT_FALSE(home.Exists("drive_c/base/new1"));
}

}  // namespace
