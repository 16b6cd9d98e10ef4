// The output path's text operations, checks and folder creation on the
// test's drives (tests/support/Places.h); what only one system's drives
// can show is in OutputPathPlaces*.cpp.

#include "ui/OutputPath.h"

#include <gtest/gtest.h>

#include <cstring>

#include "UiTestSupport.h"
#include "tests/support/Places.h"

namespace {

// "表" is 0x95 0x5C and "ポ" 0x83 0x7C in code page 932: their second
// bytes look like "\\" and "|".
static_assert(sizeof("表") == 3 && "表"[1] == '\\');
static_assert(sizeof("ポ") == 3 && "ポ"[1] == '|');

// The drives of Places.h; each path a test hands to the calls goes through
// P, which puts it below the test's own folder on a shared drive.
class OutputPathTest : public ::testing::Test {
protected:
    std::string P(const std::string& path) const { return places.Path(path); }

    testsupport::ScopedPlatformHome home{"deprlink-ui"};
    testsupport::TestPlaces places{home};
};

struct StPartsCase {
    const char* pszPath;
    const char* pszFolder;
    const char* pszFileName;
    const char* pszDrive;
    const char* pszAfterDrive;
};

TEST(OutputPathPartsTest, SplitsAtTheLastSeparatorOrColon) {
    const StPartsCase cases[] = {
        {"C:\\out\\report.xml", "C:\\out\\", "report.xml", "C:", "\\out\\report.xml"},
        {"C:\\out\\", "C:\\out\\", "", "C:", "\\out\\"},
        {"C:report.xml", "", "C:report.xml", "C:", "report.xml"},
        {"report.xml", "", "report.xml", "", "report.xml"},
        {"", "", "", "", ""},
        // The 0x5C inside "表" is no separator.
        {"C:\\表.xml", "C:\\", "表.xml", "C:", "\\表.xml"},
        {"C:\\a\\表", "C:\\a\\", "表", "C:", "\\a\\表"},
        {"\\\\SERVER\\share\\x.xml", "\\\\SERVER\\share\\", "x.xml", "", "\\\\SERVER\\share\\x.xml"},
    };
    for (const StPartsCase& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(FolderPart(c.pszPath), c.pszFolder);
        EXPECT_EQ(FileNamePart(c.pszPath), c.pszFileName);
        EXPECT_EQ(DrivePart(c.pszPath), c.pszDrive);
        EXPECT_EQ(AfterDrivePart(c.pszPath), c.pszAfterDrive);
    }
}

struct StCheckCase {
    const char* pszPath;
    bool bExpected;
};

TEST(OutputPathCharsTest, RefusesTheListedCharactersAndDoubledSeparators) {
    const StCheckCase cases[] = {
        {"C:\\out\\report.xml", false},
        {"C:\\out\\*.xml", true},
        {"C:\\out\\a?.xml", true},
        {"C:\\a,b.xml", true},
        {"C:\\a;b.xml", true},
        {"C:\\a/b.xml", true},
        {"C:\\a:b.xml", true},
        {"C:\\a\"b.xml", true},
        {"C:\\a<b.xml", true},
        {"C:\\a>b.xml", true},
        {"C:\\a|b.xml", true},
        {"C:\\a\\\\b.xml", true},
        {"\\C:\\a.xml", false},
        {"*:\\a.xml", false},      // before the first colon nothing is examined
        {"*a.xml", true},          // without a colon the first byte is examined too
        {"C:\\ポ.xml", false},     // 0x7C as a second byte is no "|"
        {"C:\\表\\a.xml", false},  // nor 0x5C 0x5C across a character
        {"\\\\SERVER\\share\\a.xml", false},
        {"\\\\SERVER\\share\\\\a.xml", true},
        {"\\\\SERVER\\share\\a:b.xml", true},
        {"\\\\SERVER\\share\\a,b.xml", true},
    };
    for (const StCheckCase& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(HasInvalidChars(c.pszPath), c.bExpected);
    }
}

TEST_F(OutputPathTest, UsesOnlyWritableDrivesOfTheAcceptedTypes) {
    const StCheckCase cases[] = {
        {"C:\\out\\a.xml", true},
        {"c:\\out\\a.xml", true},
        {"E:\\a.xml", true},
        {"S:\\a.xml", true},   // a network drive under a letter
        {"Q:\\a.xml", false},  // CD-ROM
        {"M:\\a.xml", false},  // RAM disk
        {"N:\\a.xml", false},  // no root directory
        {"R:\\a.xml", false},  // fixed but read-only
        {"X:\\a.xml", false},  // no such drive
        {"1:\\a.xml", false},
        {"C:\\a\\\\b.xml", false},
        {"\\\\SERVER\\share\\a.xml", true},
        {"\\\\server\\SHARE\\dir\\a.xml", true},
        {"\\\\SERVER\\roshare\\a.xml", false},
        {"\\\\SERVER\\share", false},  // no separator after the share name
        {"\\\\SERVER", false},
        {"\\\\OTHER\\share\\a.xml", false},
    };
    for (const StCheckCase& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(IsDriveUsable(P(c.pszPath).c_str()), c.bExpected);
    }
}

TEST_F(OutputPathTest, ChecksDriveLettersByTypeAndAccess) {
    struct {
        int nLetter;
        int nMode;
        bool bExpected;
    } const cases[] = {
        {'C', 6, true},  {'c', 6, true},  {'R', 4, true},  {'R', 6, false},  {'Q', 4, false},
        {'X', 0, false}, {'@', 0, false}, {'[', 0, false}, {0x95, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLetter);
        EXPECT_EQ(CheckDriveLetter(c.nLetter, c.nMode), c.bExpected);
    }
}

TEST(OutputPathNormaliseTest, KeepsDriveAndDirectory) {
    const std::string longDir = "C:\\" + std::string(255, 'd') + "\\x";  // directory of 257 bytes
    struct {
        std::string strPath;
        size_t nSize;
        bool bExpected;
        const char* pszResult;
    } const cases[] = {
        {"C:\\dir\\file.xml", 261, true, "C:\\dir\\"},
        {"C:\\dir\\sub\\", 261, true, "C:\\dir\\sub\\"},
        {"C:file.xml", 261, true, "C:\\"},
        {"C:", 261, true, "C:\\"},
        {"\\\\SERVER\\share\\d\\f.xml", 261, true, "\\\\SERVER\\share\\d\\"},
        {"C:\\表\\a", 261, true, "C:\\表\\"},
        {"file.xml", 261, false, nullptr},
        {"", 261, false, nullptr},
        {"C:file.xml", 3, true, "C:"},  // no room for the separator
        {"C:\\dir\\file.xml", 7, false, nullptr},
        {longDir, 261, false, nullptr},
        {"C:\\" + std::string(300, 'a'), 261, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        char buffer[400] = {};
        std::snprintf(buffer, sizeof buffer, "%s", c.strPath.c_str());
        ASSERT_EQ(NormaliseFolder(buffer, c.nSize), c.bExpected);
        if (c.bExpected) {
            EXPECT_STREQ(buffer, c.pszResult);
        }
    }
}

TEST_F(OutputPathTest, FolderExistsLooksAtTheFolderOfThePath) {
    places.MakeDir("C:\\out");
    places.WriteFile("C:\\out\\file.xml", "x");
    const StCheckCase cases[] = {
        {"C:\\out\\", true}, {"C:\\out\\anything.xml", true}, {"C:\\out\\file.xml\\", false}, {"C:\\missing\\", false},
        {"X:\\", false},
    };
    for (const StCheckCase& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(FolderExists(P(c.pszPath).c_str()), c.bExpected);
    }
}

TEST_F(OutputPathTest, EnsureFolderCreatesEveryMissingLevel) {
    places.MakeDir("C:\\base");
    EXPECT_TRUE(EnsureFolder(P("C:\\base\\new1\\new2\\").c_str()));
    EXPECT_TRUE(places.IsDir("C:\\base\\new1\\new2"));
    EXPECT_TRUE(EnsureFolder(P("C:\\base\\new1\\new2\\").c_str()));  // all there already
    EXPECT_TRUE(EnsureFolder(P("\\\\SERVER\\share\\n1\\n2\\").c_str()));
    EXPECT_TRUE(places.IsDir("\\\\SERVER\\share\\n1\\n2"));
    EXPECT_TRUE(EnsureFolder(P("E:\\表\\n1\\").c_str()));
    EXPECT_TRUE(places.IsDir("E:\\表\\n1"));
    EXPECT_TRUE(EnsureFolder(P("C:\\").c_str()));
}

// A level that cannot be made: the levels the call created before it go
// again, the folders that stood before stay.  No system takes "?" in a
// name.
TEST_F(OutputPathTest, EnsureFolderRemovesTheLevelsItCreatedWhenALevelFails) {
    struct {
        const char* pszTitle;
        std::string strFolder;
        const char* pszKept;     // must still be a folder
        const char* pszRemoved;  // must be gone
    } const cases[] = {
        {"second new level refused", "C:\\base\\new1\\a?b\\", "C:\\base", "C:\\base\\new1"},
        {"third new level refused", "C:\\base\\new1\\new2\\a?b\\", "C:\\base", "C:\\base\\new1"},
        {"a file where the level goes", "C:\\base\\old\\file\\new\\", "C:\\base\\old", "C:\\base\\old\\file\\new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        places.MakeDir("C:\\base\\old");
        places.WriteFile("C:\\base\\old\\file", "bytes");
        EXPECT_FALSE(EnsureFolder(P(c.strFolder).c_str()));
        EXPECT_TRUE(places.IsDir(c.pszKept));
        EXPECT_FALSE(places.Exists(c.pszRemoved));
        EXPECT_EQ(places.ReadFile("C:\\base\\old\\file"), "bytes");
        places.RemoveAll("C:\\base");
    }
}

TEST_F(OutputPathTest, EnsureFolderOnAReadOnlyDriveCreatesNothing) {
    EXPECT_FALSE(EnsureFolder(P("R:\\new1\\new2\\").c_str()));
    EXPECT_FALSE(places.Exists("R:\\new1"));
}

TEST_F(OutputPathTest, EnsureFolderRefusesWhatHasNoRoot) {
    for (const char* folder : {"", "relative\\dir\\", "X:\\a\\"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(EnsureFolder(P(folder).c_str()));
    }
}

TEST_F(OutputPathTest, RemoveCreatedFoldersStopsAtTheStopFolder) {
    struct {
        const char* pszPath;
        const char* pszStop;
        bool bExpected;
        bool bAExists, bBExists, bCExists;  // C:\\a, a\\b, a\\b\\c afterwards
    } const cases[] = {
        {"C:\\a\\b\\c\\", "C:\\a\\", true, true, false, false},
        {"C:\\a\\b\\c\\", "c:\\A\\", true, true, false, false},  // without regard to case
        {"C:\\a\\b\\c\\", "C:\\", true, false, false, false},
        {"C:\\a\\b\\c\\", "C:\\a\\b\\c\\", true, true, true, true},
        {"C:\\a\\b\\c\\x.xml", "C:\\a\\b\\", true, true, true, false},
        {"C:\\a\\b\\c\\", "C:\\x\\", false, true, true, true},  // not above the path
        {"C:\\a\\b\\c\\", "E:\\a\\", false, true, true, true},  // another root
        {"C:\\a\\b\\c\\", "C:\\a\\b\\c\\d\\", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszPath) + " " + c.pszStop);
        places.MakeDir("C:\\a\\b\\c");
        EXPECT_EQ(RemoveCreatedFolders(P(c.pszPath).c_str(), P(c.pszStop).c_str()), c.bExpected);
        EXPECT_EQ(places.IsDir("C:\\a"), c.bAExists);
        EXPECT_EQ(places.IsDir("C:\\a\\b"), c.bBExists);
        EXPECT_EQ(places.IsDir("C:\\a\\b\\c"), c.bCExists);
        places.RemoveAll("C:\\a");
    }
}

TEST_F(OutputPathTest, RemoveCreatedFoldersNeverEmptiesAFolderThatHoldsFiles) {
    places.MakeDir("C:\\a\\b");
    places.WriteFile("C:\\a\\b\\keep.txt", "x");
    EXPECT_FALSE(RemoveCreatedFolders(P("C:\\a\\b\\").c_str(), P("C:\\").c_str()));
    EXPECT_EQ(places.ReadFile("C:\\a\\b\\keep.txt"), "x");
}

}  // namespace
