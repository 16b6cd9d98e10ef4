// The remembered-path file byte for byte: "DeprLinkStd.env" in the
// application folder of type 1, C:\BOK\ENV\ here (below the test's own
// folder on C:, tests/support/Places.h).

#include "ui/RememberedPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UiTestSupport.h"
#include "compat/file.h"
#include "ui/ConditionsDlg.h"

namespace {

// The temporary file sits beside the real one; after each save, passing or refused, the tests
// check it is gone, except where the save is stopped on purpose.
const char kEnvFolder[] = "C:\\BOK\\ENV";
const char kEnvFile[] = "C:\\BOK\\ENV\\DeprLinkStd.env";
const char kTempFile[] = "C:\\BOK\\ENV\\DeprLinkStd.env.tmp";

// Each test starts with the folder of type 1 set to C:\BOK\ENV\, which does not exist yet, and a
// signed-in user whose ID, first and selected values make the key of each line: ID, "/1/5", then
// ":", followed by the two numbers, the category and the path, all joined by "/".
class RememberedPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.IsReady()) << home.Error();
        // home.P gives the real place of C:\BOK\ENV\, so the folder of type 1 points below the
        // test's own folder; the first save has to create it.
        const std::string folder = "[folder]\ntype = 1\npath = " + home.P("C:\\BOK\\ENV\\") + "\n";
        ASSERT_TRUE(home.Import(std::u8string(folder.begin(), folder.end()) + u8R"(
[user]
id = tanaka
first = 1
selected = 5
)")) << home.Error();
        // StDATAINFO is zeroed, so every dialog built from it starts from the same fields.
        std::memset(&info, 0, sizeof info);
    }
    // The interrupt flag outlives the test that sets it; clearing it here keeps a failed assertion
    // from leaving every later save interrupted.
    void TearDown() override { SetRememberedPathSaveInterrupt(false); }

    // Replaces the signed-in user partway through a test, and the key of the next save changes
    // with it: first 1 and selected 6 give a key ending "/1/6:".
    void SignIn(const char8_t* id, int first, int selected) {
        const std::string text = "[user]\nid = " + std::string(reinterpret_cast<const char*>(id)) +
                                 "\nfirst = " + std::to_string(first) + "\nselected = " + std::to_string(selected) +
                                 "\n";
        ASSERT_TRUE(home.Import(std::u8string(text.begin(), text.end()))) << home.Error();
    }

    // A fresh dialog for each call, so nothing another dialog read can feed the save; the two
    // trailing zeros are written as the "0/0/" after the colon.
    BOOL Save(short category, const char* path) {
        CConditionsDlg dialog(nullptr, &info, nullptr);
        return dialog.SaveRememberedPath(category, path, 0, 0);
    }

    // files binds to home.places, so it must stay declared after home, for home to be built first.
    UiPlatformHome home;
    const testsupport::TestPlaces& files = home.places;
    StDATAINFO info;
};

// The line is the key of SetUp (ID, 1, 5), then ":", the numbers 0/0, category 3 and the path,
// ended by a line feed; the missing folder C:\BOK\ENV is made along the way.
TEST_F(RememberedPathTest, TheFirstSaveMakesTheFolderAndOneLine) {
    ASSERT_FALSE(files.Exists("C:\\BOK"));
    EXPECT_TRUE(Save(3, "C:\\out\\report.xml"));
    EXPECT_EQ(files.ReadFile(kEnvFile), "tanaka/1/5:0/0/3/C:\\out\\report.xml\n");
    EXPECT_FALSE(files.Exists(kTempFile));
}

// One save: the file before it, the category and path handed to Save, and the whole file expected
// after it.
struct StSaveCase {
    const char* pszTitle;
    std::string strBefore;
    short nCategory;
    const char* pszPath;
    std::string strAfter;
};

class RememberedPathSaveTest : public RememberedPathTest, public ::testing::WithParamInterface<StSaveCase> {};

// The first line starting with the key is dropped and the new line goes at the end; every other
// line keeps its bytes, and no temporary file may remain.
TEST_P(RememberedPathSaveTest, KeepsEveryOtherLineByteForByte) {
    const StSaveCase& c = GetParam();
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, c.strBefore);
    EXPECT_TRUE(Save(c.nCategory, c.pszPath));
    EXPECT_EQ(files.ReadFile(kEnvFile), c.strAfter);
    EXPECT_FALSE(files.Exists(kTempFile));
}

// "表" (0x95 0x5C) and a remembered path with "/" stay exactly as they were.
INSTANTIATE_TEST_SUITE_P(
    Files, RememberedPathSaveTest,
    ::testing::Values(
        StSaveCase{"replaced and moved to the end",
                   "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/2/C:\\old.xml\nsuzuki/2/7:9/9/3/D:\\表/x.xml\n", 1,
                   "C:\\new.xml",
                   "sato/1/5:0/0/1/C:\\a.xml\nsuzuki/2/7:9/9/3/D:\\表/x.xml\ntanaka/1/5:0/0/1/C:\\new.xml\n"},
        StSaveCase{"replaced as the first line", "tanaka/1/5:0/0/2/C:\\old.xml\nsato/1/5:0/0/1/C:\\a.xml\n", 2,
                   "C:\\old.xml", "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/2/C:\\old.xml\n"},
        StSaveCase{"another data number appended", "tanaka/1/6:0/0/2/C:\\six.xml\n", 3, "C:\\five.xml",
                   "tanaka/1/6:0/0/2/C:\\six.xml\ntanaka/1/5:0/0/3/C:\\five.xml\n"},
        StSaveCase{"a user whose ID ends in ours is another user", "xtanaka/1/5:0/0/2/C:\\x.xml\n", 1, "C:\\t.xml",
                   "xtanaka/1/5:0/0/2/C:\\x.xml\ntanaka/1/5:0/0/1/C:\\t.xml\n"},
        StSaveCase{"the key inside a line matches nothing", "sato/1/5:0/0/1/C:\\tanaka/1/5:x.xml\n", 1, "C:\\t.xml",
                   "sato/1/5:0/0/1/C:\\tanaka/1/5:x.xml\ntanaka/1/5:0/0/1/C:\\t.xml\n"},
        StSaveCase{"a path with slashes", "", 2, "C:\\a/b/c.xml", "tanaka/1/5:0/0/2/C:\\a/b/c.xml\n"},
        StSaveCase{"a last line without its line feed is ended first", "sato/1/5:0/0/1/C:\\a.xml", 3, "C:\\t.xml",
                   "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/3/C:\\t.xml\n"},
        StSaveCase{"the found line was the last, without its line feed",
                   "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/2/C:\\o", 3, "C:\\t.xml",
                   "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/3/C:\\t.xml\n"},
        StSaveCase{"only the first of two matching lines goes",
                   "tanaka/1/5:0/0/1/C:\\one.xml\ntanaka/1/5:0/0/2/C:\\two.xml\n", 3, "C:\\t.xml",
                   "tanaka/1/5:0/0/2/C:\\two.xml\ntanaka/1/5:0/0/3/C:\\t.xml\n"}),
    [](const ::testing::TestParamInfo<StSaveCase>& info) { return "Case" + std::to_string(info.index); });

// Builds times copies of text; used for runs of double-byte characters.
std::string Repeat(const char* text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// One load: the file, whether a line is found, and the a, b, category and path expected back; on a
// miss all four are expected as 0 and empty.
struct StLoadCase {
    const char* pszTitle;
    std::string strFile;
    bool bFound;
    int nA, nB;
    short nCategory;
    std::string strPath;
};

class RememberedPathLoadTest : public RememberedPathTest, public ::testing::WithParamInterface<StLoadCase> {};

TEST_P(RememberedPathLoadTest, ReadsTheFirstLineThatStartsWithTheKey) {
    const StLoadCase& c = GetParam();
    SCOPED_TRACE(c.pszTitle);
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, c.strFile);
    CConditionsDlg dialog(nullptr, &info, nullptr);
    // Each output starts at a value Load has to overwrite: -1 for the numbers and a buffer of 'x'
    // with no terminator. A passing case therefore shows that Load writes all of them and ends the
    // path, found or not.
    short category = -1;
    char path[261];
    std::memset(path, 'x', sizeof path);
    int a = -1, b = -1;
    EXPECT_EQ(dialog.LoadRememberedPath(&category, path, &a, &b), c.bFound ? TRUE : FALSE);
    EXPECT_EQ(category, c.nCategory);
    EXPECT_EQ(a, c.nA);
    EXPECT_EQ(b, c.nB);
    EXPECT_EQ(std::string(path), c.strPath);
}

// The cut cases: 300 bytes after "C:\" come back as "C:\" plus 257, which is 260 bytes. 150
// two-byte characters come back as 128, 3 + 256 = 259 bytes, because a 129th would make 261.
INSTANTIATE_TEST_SUITE_P(
    Files, RememberedPathLoadTest,
    ::testing::Values(
        StLoadCase{"plain", "tanaka/1/5:0/0/3/C:\\out\\r.xml\n", true, 0, 0, 3, "C:\\out\\r.xml"},
        StLoadCase{"reserved numbers", "tanaka/1/5:12/34/2/C:\\r.xml\n", true, 12, 34, 2, "C:\\r.xml"},
        StLoadCase{"slashes in the path", "tanaka/1/5:0/0/1/C:\\a/b/c.xml\n", true, 0, 0, 1, "C:\\a/b/c.xml"},
        StLoadCase{"after other lines, no final LF", "sato/1/5:0/0/1/C:\\s.xml\ntanaka/1/5:0/0/2/C:\\t.xml", true, 0, 0,
                   2, "C:\\t.xml"},
        StLoadCase{"the first of two", "tanaka/1/5:0/0/1/C:\\1.xml\ntanaka/1/5:0/0/2/C:\\2.xml\n", true, 0, 0, 1,
                   "C:\\1.xml"},
        StLoadCase{"an empty path", "tanaka/1/5:0/0/3/\n", true, 0, 0, 3, ""},
        StLoadCase{"a longer ID ending in ours", "xtanaka/1/5:0/0/3/C:\\x.xml\n", false, 0, 0, 0, ""},
        StLoadCase{"another data number", "tanaka/1/6:0/0/3/C:\\x.xml\n", false, 0, 0, 0, ""},
        StLoadCase{"fewer than three slashes", "tanaka/1/5:0/0/3\n", false, 0, 0, 0, ""},
        StLoadCase{"a path longer than the buffer is cut to 260 bytes",
                   "tanaka/1/5:0/0/3/C:\\" + std::string(300, 'p') + "\n", true, 0, 0, 3,
                   "C:\\" + std::string(257, 'p')},
        StLoadCase{"the cut keeps double-byte characters whole", "tanaka/1/5:0/0/3/C:\\" + Repeat("表", 150) + "\n",
                   true, 0, 0, 3, "C:\\" + Repeat("表", 128)},
        StLoadCase{"an empty file", "", false, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<StLoadCase>& info) { return "Case" + std::to_string(info.index); });

// With no file Load fails, yet it still sets the category to 0 and empties the path over the 7 and
// "junk" put there first; a and b take their defaults.
TEST_F(RememberedPathTest, WithoutAFileNothingIsFound) {
    CConditionsDlg dialog(nullptr, &info, nullptr);
    short category = 7;
    char path[261] = "junk";
    EXPECT_FALSE(dialog.LoadRememberedPath(&category, path));
    EXPECT_EQ(category, 0);
    EXPECT_STREQ(path, "");
}

// A run started by the host saves no path: the one read at the start stays.
TEST_F(RememberedPathTest, SavingWithoutAPathKeepsTheRememberedOne) {
    // Load fills m_szRememberedPath, and a save with a null path writes that remembered path under
    // the new category 3: the old line goes and the new one ends the file.
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, "tanaka/1/5:0/0/1/C:\\kept.xml\nsato/1/5:0/0/1/C:\\s.xml\n");
    CConditionsDlg dialog(nullptr, &info, nullptr);
    short category = 0;
    ASSERT_TRUE(dialog.LoadRememberedPath(&category, dialog.m_szRememberedPath));
    EXPECT_TRUE(dialog.SaveRememberedPath(3, nullptr, 0, 0));
    EXPECT_EQ(files.ReadFile(kEnvFile), "sato/1/5:0/0/1/C:\\s.xml\ntanaka/1/5:0/0/3/C:\\kept.xml\n");

    // A dialog that read nothing saves an empty path; after SignIn the key ends "/1/6:", matches
    // no line, and a line ending "0/0/2/" is appended.
    CConditionsDlg fresh(nullptr, &info, nullptr);  // nothing read: an empty path
    SignIn(u8"sato", 1, 6);
    EXPECT_TRUE(fresh.SaveRememberedPath(2, nullptr, 0, 0));
    EXPECT_EQ(files.ReadFile(kEnvFile), "sato/1/5:0/0/1/C:\\s.xml\ntanaka/1/5:0/0/3/C:\\kept.xml\nsato/1/6:0/0/2/\n");
}

// Another run reading the file does not keep the dialog from reading it.
TEST_F(RememberedPathTest, ALoadSharesTheFileWithOtherReaders) {
    // A reader holding the file with shareDenyWrite still lets Load open it and read the category
    // and path.
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, "tanaka/1/5:0/0/2/C:\\mine.xml\n");
    CFile reader;
    ASSERT_TRUE(reader.Open(home.P(kEnvFile).c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CConditionsDlg dialog(nullptr, &info, nullptr);
    short category = 0;
    ASSERT_TRUE(dialog.LoadRememberedPath(&category, dialog.m_szRememberedPath));
    EXPECT_EQ(category, 2);
    EXPECT_STREQ(dialog.m_szRememberedPath, "C:\\mine.xml");
}

// A file held by another process for longer than the load waits is left
// alone, and a later save without a path keeps the path the file holds
// instead of an empty one.  While the file stays held, the save writes
// nothing.
TEST_F(RememberedPathTest, ABusyFileNeverLosesItsPath) {
    // While another handle holds the file exclusively, Load fails after its wait and resets the
    // category and path, and a save with a null path fails without making a temporary file.
    const std::string before = "sato/1/5:0/0/1/C:\\s.xml\ntanaka/1/5:0/0/2/C:\\mine.xml\n";
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, before);
    CConditionsDlg dialog(nullptr, &info, nullptr);
    {
        CFile saver;
        ASSERT_TRUE(saver.Open(home.P(kEnvFile).c_str(), CFile::modeReadWrite | CFile::shareExclusive));
        short category = 7;
        EXPECT_FALSE(dialog.LoadRememberedPath(&category, dialog.m_szRememberedPath));
        EXPECT_EQ(category, 0);
        EXPECT_STREQ(dialog.m_szRememberedPath, "");
        EXPECT_FALSE(dialog.SaveRememberedPath(3, nullptr, 0, 0));
        EXPECT_FALSE(files.Exists(kTempFile));
    }
    // Read once let go of: Windows lets no reader in beside the hold.
    EXPECT_EQ(files.ReadFile(kEnvFile), before);
    // With the hold gone, the save with a null path keeps C:\mine.xml, the path on the key's line
    // in the file, not the empty path the failed load left; only the category becomes 3.
    EXPECT_TRUE(dialog.SaveRememberedPath(3, nullptr, 0, 0));
    EXPECT_EQ(files.ReadFile(kEnvFile), "sato/1/5:0/0/1/C:\\s.xml\ntanaka/1/5:0/0/3/C:\\mine.xml\n");
}

// Stopped after the temporary file is complete, as a killed process would
// be: the file keeps its old bytes; the next save goes through.
TEST_F(RememberedPathTest, AnInterruptedReplacementLeavesTheOldFile) {
    const std::string before = "sato/1/5:0/0/1/C:\\a.xml\ntanaka/1/5:0/0/2/C:\\old.xml\nsuzuki/2/7:0/0/3/D:\\s.xml\n";
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, before);

    // With the flag set, the save stops once the temporary file holds the complete new contents,
    // before it replaces the file, and returns FALSE.
    SetRememberedPathSaveInterrupt(true);
    EXPECT_FALSE(Save(1, "C:\\new.xml"));
    EXPECT_EQ(files.ReadFile(kEnvFile), before);
    EXPECT_EQ(files.ReadFile(kTempFile),
              "sato/1/5:0/0/1/C:\\a.xml\nsuzuki/2/7:0/0/3/D:\\s.xml\ntanaka/1/5:0/0/1/C:\\new.xml\n");

    // The next save writes the same contents over the leftover temporary file and leaves none
    // behind.
    SetRememberedPathSaveInterrupt(false);
    EXPECT_TRUE(Save(1, "C:\\new.xml"));
    EXPECT_EQ(files.ReadFile(kEnvFile),
              "sato/1/5:0/0/1/C:\\a.xml\nsuzuki/2/7:0/0/3/D:\\s.xml\ntanaka/1/5:0/0/1/C:\\new.xml\n");
    EXPECT_FALSE(files.Exists(kTempFile));
}

// Positions beyond 32767 bytes: the entry sits at about 40000 bytes and the
// file grows past 80000.
TEST_F(RememberedPathTest, LargeFilesKeepEveryByte) {
    // A head line is about 104 bytes, e.g. "user0/1/5:0/0/1/C:\" (19) + 80 + ".xml\n" (5). 400 of
    // them put the entry past 40000 bytes, and the whole file passes 80000.
    std::string head, tail;
    for (int i = 0; i < 400; ++i)
        head += "user" + std::to_string(i) + "/1/5:0/0/1/C:\\" + std::string(80, 'h') + ".xml\n";
    for (int i = 0; i < 400; ++i)
        tail += "other" + std::to_string(i) + "/2/9:0/0/2/C:\\" + std::string(80, 't') + ".xml\n";
    const std::string entry = "tanaka/1/5:0/0/2/C:\\old.xml\n";
    // Guards the point of the test: the entry must start past 32768, beyond what a signed 16-bit
    // position can hold.
    ASSERT_GT(head.size(), 32768u);
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, head + entry + tail);

    CConditionsDlg dialog(nullptr, &info, nullptr);
    short category = 0;
    char path[261] = {};
    ASSERT_TRUE(dialog.LoadRememberedPath(&category, path));
    EXPECT_EQ(category, 2);
    EXPECT_STREQ(path, "C:\\old.xml");

    EXPECT_TRUE(Save(3, "C:\\new.xml"));
    EXPECT_EQ(files.ReadFile(kEnvFile), head + tail + "tanaka/1/5:0/0/3/C:\\new.xml\n");
}

// The output checks take paths of up to 260 bytes, so the file must give
// back every one of them; one byte more could not be read back whole.
TEST_F(RememberedPathTest, APathOf260BytesComesBackWholeAndOneOf261IsNotSaved) {
    // Both paths are exactly 260 bytes: 3 + 253 + 4, and 3 + 255 + 2 with the last byte 0x5C. The
    // second has to come back whole, trail byte included.
    struct {
        const char* pszTitle;
        std::string strPath;
    } const cases[] = {
        {"single-byte", "C:\\" + std::string(253, 'p') + ".xml"},
        {"ending in a double-byte character with trail byte 0x5C", "C:\\" + std::string(255, 'p') + "表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        ASSERT_EQ(c.strPath.size(), 260u);
        EXPECT_TRUE(Save(2, c.strPath.c_str()));
        EXPECT_EQ(files.ReadFile(kEnvFile), "tanaka/1/5:0/0/2/" + c.strPath + "\n");

        CConditionsDlg dialog(nullptr, &info, nullptr);
        short category = 0;
        char path[261];
        std::memset(path, 'x', sizeof path);
        ASSERT_TRUE(dialog.LoadRememberedPath(&category, path));
        EXPECT_EQ(category, 2);
        EXPECT_EQ(std::string(path), c.strPath);

        const std::string before = files.ReadFile(kEnvFile);
        // One byte more is refused: the file keeps its 260-byte line and no temporary file
        // appears.
        EXPECT_FALSE(Save(3, (c.strPath + "x").c_str()));
        EXPECT_EQ(files.ReadFile(kEnvFile), before);
        EXPECT_FALSE(files.Exists(kTempFile));
    }
}

TEST_F(RememberedPathTest, RefusedSavesWriteNothing) {
    const std::string before = "sato/1/5:0/0/1/C:\\a.xml\n";
    files.MakeDir(kEnvFolder);
    files.WriteFile(kEnvFile, before);
    struct {
        const char* pszTitle;
        std::string strPath;
    } const cases[] = {
        // A line feed would make the rest of the path a line of its own.
        {"a line feed in the path", "C:\\a.xml\nsato/1/5:0/0/3/C:\\evil.xml"},
        {"a path longer than can be read back", "C:\\" + std::string(300, 'p')},
    };
    // Each refused save leaves the existing line byte for byte and no temporary file behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        EXPECT_FALSE(Save(1, c.strPath.c_str()));
        EXPECT_EQ(files.ReadFile(kEnvFile), before);
        EXPECT_FALSE(files.Exists(kTempFile));
    }
}

// The user section has no [folder], so there is no folder of type 1: save and load both fail and
// nothing is created on C:.
TEST(RememberedPathNoFolderTest, NoFolderOfTypeOneMeansNoFile) {
    UiPlatformHome bare;
    ASSERT_TRUE(bare.Import(u8"[user]\nid = tanaka\nselected = 5\n")) << bare.Error();
    StDATAINFO info{};
    CConditionsDlg dialog(nullptr, &info, nullptr);
    EXPECT_FALSE(dialog.SaveRememberedPath(1, "C:\\a.xml", 0, 0));
    short category = 0;
    char path[261] = {};
    EXPECT_FALSE(dialog.LoadRememberedPath(&category, path));
    EXPECT_TRUE(bare.places.IsEmptyDir("C:\\"));
}

TEST_F(RememberedPathTest, AFolderThatCannotBeMadeMeansNoFile) {
    // A plain file where the folder C:\BOK must go makes the save fail, and that file keeps its
    // contents.
    files.WriteFile("C:\\BOK", "a file where the folder goes");
    EXPECT_FALSE(Save(1, "C:\\a.xml"));
    EXPECT_EQ(files.ReadFile("C:\\BOK"), "a file where the folder goes");
}

TEST_F(RememberedPathTest, AFileThatCannotBeWrittenIsLeftAsItWas) {
    // The file is a folder: it can be neither read nor replaced.
    files.MakeDir(kEnvFile);
    // Save returns FALSE, and the folder standing at the file's name is not removed.
    EXPECT_FALSE(Save(1, "C:\\a.xml"));
    EXPECT_TRUE(files.IsDir(kEnvFile));
}

}  // namespace
