// The conditions dialog over a recorded view: what it shows, which keys it
// takes, and every refusal of 実行 with its message.

#include "ui/ConditionsDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UiTestSupport.h"
#include "ui/ConditionsViewState.h"

namespace {

// The caption every message box in these tests must carry.
const char kTitle[] = "所得税(減価償却)";
// The file the dialog reads its remembered entries from. Remember writes it whole.
const std::string kEnvFile = "C:\\BOK\\ENV\\DeprLinkStd.env";

class ConditionsDlgTest : public ::testing::Test {
protected:
    // An ASSERT here stops the test before its body runs. ImportWithFolders sets up folders as
    // well; with a bare Import the output pattern falls back to the temporary folder. The memset
    // zeroes every field not set below, nDataKind and nGenkaFlag among them. nDataNo 5 matches
    // "selected = 5".
    void SetUp() override {
        ASSERT_TRUE(home.IsReady()) << home.Error();
        ASSERT_TRUE(
            home.ImportWithFolders(u8R"(
[user]
id = tanaka
first = 1
selected = 5
)")) << home.Error();
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.szJigyoName, sizeof info.szJigyoName, "%s", "山田商店");
        info.nDataNo = 5;
        info.nKikanFrom = 20240101;
        info.nKikanTo = 20241231;
        info.nJigyoKubun = 3;
    }

    // Each call replaces the file's whole content, so an empty line leaves an empty file with no
    // entries.
    void Remember(const std::string& line) {
        home.places.MakeDir("C:\\BOK\\ENV");
        home.places.WriteFile(kEnvFile, line);
    }
    // Expected paths go through the home's own mapping, so they match what the dialog shows on
    // either system.
    std::string P(const std::string& path) const { return home.P(path); }

    // A dialog shown over view, as a front end shows it.
    std::unique_ptr<CConditionsDlg> Open(const char* hostPath = nullptr) {
        // The view is attached before OnInitDialog so that initialisation writes into the recorded
        // view. The result is kept in initResult because the refusal test expects FALSE.
        auto dialog = std::make_unique<CConditionsDlg>(nullptr, &info, hostPath);
        dialog->Attach(&view);
        initResult = dialog->OnInitDialog();
        return dialog;
    }

    // frontend records every message box and browse call and hands out queued answers. view
    // records control texts, checks, focus and how the dialog ended.
    UiPlatformHome home;
    ScriptedFrontend frontend;
    ClConditionsViewState view;
    StDATAINFO info;
    BOOL initResult = FALSE;
};

// The dates are formatted without range checks: 99991231 shows as "9999/12/31" and 10101 as
// "0001/01/01", zero-padded to four digits. A flag of -1 shows "あり", the same as 1; only 0 gives
// "なし".
TEST_F(ConditionsDlgTest, ShowsTheDataOfTheRun) {
    struct {
        int32_t nFrom, nTo, nGenka;
        const char* pszPeriod;
        const char* pszGenka;
    } const cases[] = {
        {20240101, 20241231, 0, "2024/01/01～2024/12/31", "なし"},
        {20190501, 20200430, 1, "2019/05/01～2020/04/30", "あり"},
        {99991231, 10101, -1, "9999/12/31～0001/01/01", "あり"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPeriod);
        info.nKikanFrom = c.nFrom;
        info.nKikanTo = c.nTo;
        info.nGenkaFlag = c.nGenka;
        auto dialog = Open();
        EXPECT_TRUE(initResult);
        EXPECT_EQ(view.GetControlText(IDC_LBL_NAME), "山田商店");
        EXPECT_EQ(view.GetControlText(IDC_LBL_PERIOD), c.pszPeriod);
        EXPECT_EQ(view.GetControlText(IDC_LBL_GENKA), c.pszGenka);
        EXPECT_EQ(view.Control(IDC_EDT_OUTPUT).nTextLimit, 255);
        EXPECT_FALSE(view.Ended());
    }
    // "～" is U+FF5E, 0x81 0x60 in code page 932.
    EXPECT_EQ(view.GetControlText(IDC_LBL_PERIOD).substr(10, 2), "\x81\x60");
}

// With no terminator, the label shows exactly 255 bytes of the name and nothing beyond the field.
TEST_F(ConditionsDlgTest, ABusinessNameFillingItsFieldIsShownCutToTheLabelBuffer) {
    std::memset(info.szJigyoName, 'N', sizeof info.szJigyoName);  // no terminator at all
    auto dialog = Open();
    EXPECT_EQ(view.GetControlText(IDC_LBL_NAME), std::string(255, 'N'));
}

// Kind 99 ends the dialog with IDCANCEL from OnInitDialog. The output limit stays 0 and the name
// label keeps the view's initial text, which shows the refusal comes before any control is filled.
TEST_F(ConditionsDlgTest, PastResultsDataIsRefusedBeforeAnythingIsSetUp) {
    info.nDataKind = 99;
    auto dialog = Open();
    EXPECT_FALSE(initResult);
    ASSERT_EQ(frontend.messages.size(), 1u);
    EXPECT_EQ(frontend.messages[0].strText,
              "過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。");
    EXPECT_EQ(frontend.messages[0].strCaption, kTitle);
    EXPECT_EQ(frontend.messages[0].nType, MB_ICONWARNING);
    EXPECT_EQ(frontend.messages[0].hOwner, view.Handle());
    EXPECT_TRUE(view.Ended());
    EXPECT_EQ(view.Result(), IDCANCEL);
    EXPECT_EQ(view.Control(IDC_EDT_OUTPUT).nTextLimit, 0);
    EXPECT_EQ(view.GetControlText(IDC_LBL_NAME), "XXXXXXXXXXXXXXXX");
}

// Only kind 99 is past results; every other kind of data opens the dialog.
TEST_F(ConditionsDlgTest, DataOfEveryOtherKindOpensTheDialog) {
    // 98 and 100 are the neighbours of 99. The view and the messages are reset each time so one
    // case's state can't leak into the next.
    for (short kind : {0, 98, 100}) {
        SCOPED_TRACE(kind);
        view = ClConditionsViewState();
        frontend.messages.clear();
        info.nDataKind = kind;
        auto dialog = Open();
        EXPECT_TRUE(initResult);
        EXPECT_TRUE(frontend.messages.empty());
        EXPECT_FALSE(view.Ended());
    }
}

// One case for the category radios. nKind is the business kind, nRemembered the category stored in
// the env entry, and nChecked the radio expected to be checked.
struct StRadioCase {
    int nKind;
    int nRemembered;                    // 0: no entry
    bool bGeneral, bRealEstate, bBoth;  // enabled
    int nChecked;
};

// Kind 1 enables and checks only general, and kind 2 only real estate, whatever is remembered.
// Kind 3, and 0 or 7 as well, enables all three. There the remembered category 1 to 3 picks the
// radio, while 0 (no entry) or 4 falls back to general.
TEST_F(ConditionsDlgTest, EnablesAndChecksTheCategoriesOfTheBusinessKind) {
    const StRadioCase cases[] = {
        {1, 0, true, false, false, IDC_RAD_GENERAL},    {1, 2, true, false, false, IDC_RAD_GENERAL},
        {1, 3, true, false, false, IDC_RAD_GENERAL},    {2, 0, false, true, false, IDC_RAD_REALESTATE},
        {2, 1, false, true, false, IDC_RAD_REALESTATE}, {2, 3, false, true, false, IDC_RAD_REALESTATE},
        {3, 0, true, true, true, IDC_RAD_GENERAL},      {3, 1, true, true, true, IDC_RAD_GENERAL},
        {3, 2, true, true, true, IDC_RAD_REALESTATE},   {3, 3, true, true, true, IDC_RAD_BOTH},
        {3, 4, true, true, true, IDC_RAD_GENERAL},      {0, 2, true, true, true, IDC_RAD_REALESTATE},
        {7, 3, true, true, true, IDC_RAD_BOTH},
    };
    for (const StRadioCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", remembered " << c.nRemembered);
        info.nJigyoKubun = static_cast<uint8_t>(c.nKind);
        // The remembered category is written as the fifth field of an entry for "tanaka". 0 writes
        // an empty file instead.
        Remember(c.nRemembered ? "tanaka/1/5:0/0/" + std::to_string(c.nRemembered) + "/C:\\r.xml\n" : "");
        view = ClConditionsViewState();
        auto dialog = Open();
        EXPECT_EQ(view.IsControlEnabled(IDC_RAD_GENERAL), c.bGeneral);
        EXPECT_EQ(view.IsControlEnabled(IDC_RAD_REALESTATE), c.bRealEstate);
        EXPECT_EQ(view.IsControlEnabled(IDC_RAD_BOTH), c.bBoth);
        for (int id : {IDC_RAD_GENERAL, IDC_RAD_REALESTATE, IDC_RAD_BOTH})
            EXPECT_EQ(view.GetCheck(id), id == c.nChecked) << id;
    }
}

// Precedence: a host path first, then a remembered path kept byte for byte ("/" included), then
// the data folder with "*.xml". A remembered empty path falls through to the pattern. With a host
// path the group label loses its "(&F)" and both the edit and 参照 are disabled.
TEST_F(ConditionsDlgTest, PicksTheInitialPath) {
    struct {
        const char* pszTitle;
        const char* pszHostPath;
        std::string strRemembered;  // the file's content
        const char* pszFolders;     // the import that sets the folder of type 0
        std::string strExpected;
    } const cases[] = {
        {"the host's, even with a remembered one", "C:\\host\\h.xml", "tanaka/1/5:0/0/3/C:\\r.xml\n", nullptr,
         "C:\\host\\h.xml"},
        {"the remembered one", nullptr, "tanaka/1/5:0/0/3/C:\\r/x.xml\n", nullptr, "C:\\r/x.xml"},
        {"the data folder's pattern", nullptr, "", nullptr, P("C:\\BOK\\DATA\\") + "*.xml"},
        {"a remembered empty path", nullptr, "tanaka/1/5:0/0/3/\n", nullptr, P("C:\\BOK\\DATA\\") + "*.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        Remember(c.strRemembered);
        view = ClConditionsViewState();
        auto dialog = Open(c.pszHostPath);
        EXPECT_EQ(view.GetControlText(IDC_EDT_OUTPUT), c.strExpected);
        EXPECT_EQ(dialog->GetOutputPath(), c.strExpected);
        const bool host = c.pszHostPath != nullptr;
        EXPECT_EQ(view.GetControlText(IDC_GRP_OUTPUT), host ? "出力先" : "出力先(&F)");
        EXPECT_EQ(view.IsControlEnabled(IDC_EDT_OUTPUT), !host);
        EXPECT_EQ(view.IsControlEnabled(IDC_BTN_BROWSE), !host);
    }
}

// A second home imported with no folders. The expected pattern is whatever GetTempPathA returns
// with "*.xml" appended.
TEST_F(ConditionsDlgTest, WithoutADataFolderThePatternLiesInTheTemporaryFolder) {
    UiPlatformHome bare;
    ASSERT_TRUE(bare.Import(u8"[user]\nid = tanaka\nselected = 5\n")) << bare.Error();
    char temp[261] = {};
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    auto dialog = Open();
    EXPECT_EQ(view.GetControlText(IDC_EDT_OUTPUT), std::string(temp) + "*.xml");
}

// Enter moves focus forward only from the edit (to 参照) and from a radio (to the edit). On buttons
// it is left unconsumed. F12 runs 実行 and ends with IDOK only when no modifier is held.
TEST_F(ConditionsDlgTest, KeysMoveTheFocusOrRunButOnlyWithoutModifiers) {
    home.places.MakeDir("C:\\out");
    struct {
        const char* pszTitle;
        int nFocus;
        int nKey;
        bool bShift, bCtrl, bAlt;
        BOOL bConsumed;
        int nFocusAfter;
        bool bEnded;
    } const cases[] = {
        {"Enter in the edit", IDC_EDT_OUTPUT, VK_RETURN, false, false, false, TRUE, IDC_BTN_BROWSE, false},
        {"Enter in a radio", IDC_RAD_REALESTATE, VK_RETURN, false, false, false, TRUE, IDC_EDT_OUTPUT, false},
        {"Enter on 実行", IDOK, VK_RETURN, false, false, false, FALSE, IDOK, false},
        {"Enter on 参照", IDC_BTN_BROWSE, VK_RETURN, false, false, false, FALSE, IDC_BTN_BROWSE, false},
        {"Shift+Enter in the edit", IDC_EDT_OUTPUT, VK_RETURN, true, false, false, FALSE, IDC_EDT_OUTPUT, false},
        {"F12 in the edit", IDC_EDT_OUTPUT, VK_F12, false, false, false, TRUE, IDC_EDT_OUTPUT, true},
        {"F12 on キャンセル", IDCANCEL, VK_F12, false, false, false, TRUE, IDCANCEL, true},
        {"Shift+F12", IDC_EDT_OUTPUT, VK_F12, true, false, false, FALSE, IDC_EDT_OUTPUT, false},
        {"Ctrl+F12", IDC_EDT_OUTPUT, VK_F12, false, true, false, FALSE, IDC_EDT_OUTPUT, false},
        {"Alt+F12", IDC_EDT_OUTPUT, VK_F12, false, false, true, FALSE, IDC_EDT_OUTPUT, false},
        {"Esc goes to the dialog manager", IDC_EDT_OUTPUT, VK_ESCAPE, false, false, false, FALSE, IDC_EDT_OUTPUT,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        view = ClConditionsViewState();
        auto dialog = Open();
        // The new file lies in an existing folder, so a run from F12 passes every check without
        // showing a box, as the final messages check confirms.
        view.SetControlText(IDC_EDT_OUTPUT, P("C:\\out\\new.xml"));
        view.SetFocusTo(c.nFocus);
        EXPECT_EQ(dialog->PreTranslateMessage(StKeyDown{c.nFocus, c.nKey, c.bShift, c.bCtrl, c.bAlt}), c.bConsumed);
        EXPECT_EQ(view.Focus(), c.nFocusAfter);
        EXPECT_EQ(view.Ended(), c.bEnded);
        if (c.bEnded) {
            EXPECT_EQ(view.Result(), IDOK);
        }
    }
    EXPECT_TRUE(frontend.messages.empty());
}

// One refused path. Every queued answer must be used up, and every box listed must appear, in
// order.
struct StRefusalCase {
    const char* pszTitle;
    std::string strPath;
    std::vector<int> answers;           // to the questions, in order
    std::vector<std::string> messages;  // every box shown, in order
};

// Inherits the fixture's SetUp, so each parameter starts with the same home, data and empty view.
class ConditionsDlgRefusalTest : public ConditionsDlgTest, public ::testing::WithParamInterface<StRefusalCase> {};

// The disk setup gives the table its obstacles: a folder named like a file, a file to protect from
// overwriting, and a plain file "file" that blocks any folder below it.
TEST_P(ConditionsDlgRefusalTest, LeavesTheDialogOpenWithThePathSelected) {
    const StRefusalCase& c = GetParam();
    home.places.MakeDir("C:\\out\\folder.xml");
    home.places.WriteFile("C:\\out\\exists.xml", "old");
    home.places.WriteFile("C:\\out\\file", "in the way");
    auto dialog = Open();
    // Every path of the table lands below the test's folder on its drive;
    // the refusals it meets stay the same.
    view.SetControlText(IDC_EDT_OUTPUT, P(c.strPath));
    view.SetFocusTo(IDOK);
    frontend.answers.assign(c.answers.begin(), c.answers.end());

    dialog->OnOK();

    // After every refusal the dialog stays open with the path focused and selected. The category
    // is 1 because kind 3 with no remembered entry checks general, and the category is taken even
    // when the path is refused.
    EXPECT_FALSE(view.Ended());
    EXPECT_EQ(view.Focus(), IDC_EDT_OUTPUT);
    EXPECT_EQ(view.Selected(), IDC_EDT_OUTPUT);
    EXPECT_EQ(dialog->GetCategory(), 1);
    EXPECT_TRUE(frontend.answers.empty());
    ASSERT_EQ(frontend.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(frontend.messages[i].strText, c.messages[i]);
        EXPECT_EQ(frontend.messages[i].strCaption, kTitle);
        EXPECT_EQ(frontend.messages[i].hOwner, view.Handle());
        // Boxes whose text holds "？" are the yes/no questions; all others are warnings.
        const bool question = c.messages[i].find("？") != std::string::npos;
        EXPECT_EQ(frontend.messages[i].nType, question ? MB_YESNO | MB_ICONQUESTION : MB_ICONWARNING);
    }
    // No refusal touches the disk: the existing file keeps its bytes and the declined folder is
    // never made.
    EXPECT_EQ(home.places.ReadFile("C:\\out\\exists.xml"), "old");
    EXPECT_FALSE(home.places.Exists("C:\\new"));
}

const char kNoPath[] = "データ出力先が指定されていません。\n\n出力先を指定してください。";
const char kTooLong[] = "出力先のパスが長すぎます。\n\n出力先を再入力してください。";
const char kInvalid[] = "データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。";
const char kDrive[] = "ドライブ名が有効でありません。\n\n有効なドライブを指定してください。";
const char kNoName[] = "ファイル名が指定されていません。";
const char kCreate[] = "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？";
const char kCreateFailed[] = "フォルダの作成に失敗しました。\n\n出力先を再入力してください。";
const char kOverwrite[] = "同名のファイルが存在します。\n\n上書きしてもよろしいですか？";

// "C:\\" plus 258 bytes is 261 bytes, one past the 260 that the accept test allows. The default
// pattern is refused for its "*". A folder named folder.xml counts as a path without a file name.
// Creating a folder fails below "file" because it is a regular file. Indices name the cases
// because the titles hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Paths, ConditionsDlgRefusalTest,
    ::testing::Values(
        StRefusalCase{"empty", "", {}, {kNoPath}},
        StRefusalCase{"longer than the buffers", "C:\\" + std::string(258, 'a'), {}, {kTooLong}},
        StRefusalCase{"the default pattern", "C:\\BOK\\DATA\\*.xml", {}, {kInvalid}},
        StRefusalCase{"a comma", "C:\\out\\a,b.xml", {}, {kInvalid}},
        StRefusalCase{"a semicolon", "C:\\out\\a;b.xml", {}, {kInvalid}},
        StRefusalCase{"a doubled separator", "C:\\out\\\\a.xml", {}, {kInvalid}},
        StRefusalCase{"a control byte", "C:\\out\\a\tb.xml", {}, {kInvalid}},
        StRefusalCase{"a drive that is not there", "X:\\a.xml", {}, {kDrive}},
        StRefusalCase{"a CD-ROM drive", "Q:\\a.xml", {}, {kDrive}},
        StRefusalCase{"a read-only drive", "R:\\a.xml", {}, {kDrive}},
        StRefusalCase{"no drive at all", "a.xml", {}, {kDrive}},
        StRefusalCase{"a share that cannot be written", "\\\\SERVER\\roshare\\a.xml", {}, {kDrive}},
        StRefusalCase{"an unknown share", "\\\\OTHER\\share\\a.xml", {}, {kDrive}},
        StRefusalCase{"a share without a separator after it", "\\\\SERVER\\share", {}, {kDrive}},
        StRefusalCase{"a folder without a file name", "C:\\out\\", {}, {kNoName}},
        StRefusalCase{"an existing folder", "C:\\out\\folder.xml", {}, {kNoName}},
        StRefusalCase{"a missing folder, not to be created", "C:\\new\\a.xml", {IDNO}, {kCreate}},
        StRefusalCase{
            "a folder that cannot be created", "C:\\out\\file\\sub\\a.xml", {IDYES}, {kCreate, kCreateFailed}},
        StRefusalCase{"an existing file, not to be overwritten", "C:\\out\\exists.xml", {IDNO}, {kOverwrite}}),
    [](const ::testing::TestParamInfo<StRefusalCase>& info) { return "Case" + std::to_string(info.index); });

// Each case starts from a fresh view and fresh answers. The created folder is checked through
// places, so it is found on either system.
TEST_F(ConditionsDlgTest, AcceptsAPathThatPassesEveryCheck) {
    home.places.MakeDir("C:\\out");
    home.places.WriteFile("C:\\out\\exists.xml", "old");
    const std::string out = P("C:\\out\\");
    // The long case pads with 'a' to exactly 260 bytes from whatever length out has on this
    // system: out, the padding, and 4 bytes of ".xml".
    struct {
        const char* pszTitle;
        std::string strHostPath;  // empty: none
        std::string strPath;
        std::vector<int> answers;
        std::vector<std::string> messages;
        const char* pszCreated;  // or null
    } const cases[] = {
        {"a new file", "", out + "new.xml", {}, {}, nullptr},
        {"a path of 260 bytes", "", out + std::string(260 - out.size() - 4, 'a') + ".xml", {}, {}, nullptr},
        {"an existing file, overwritten", "", out + "exists.xml", {IDYES}, {kOverwrite}, nullptr},
        {"two new levels", "", out + "new1\\new2\\a.xml", {IDYES}, {kCreate}, "C:\\out\\new1\\new2"},
        {"a share", "", P("\\\\SERVER\\share\\a.xml"), {}, {}, nullptr},
        {"a new folder on a share", "", P("\\\\SERVER\\share\\d\\a.xml"), {IDYES}, {kCreate}, "\\\\SERVER\\share\\d"},
        {"a host path overwrites without asking", out + "exists.xml", out + "exists.xml", {}, {}, nullptr},
        {"a host path still asks for a folder",
         P("C:\\host\\h.xml"),
         P("C:\\host\\h.xml"),
         {IDYES},
         {kCreate},
         "C:\\host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTitle);
        view = ClConditionsViewState();
        frontend.messages.clear();
        frontend.answers.assign(c.answers.begin(), c.answers.end());
        auto dialog = Open(c.strHostPath.empty() ? nullptr : c.strHostPath.c_str());
        view.SetControlText(IDC_EDT_OUTPUT, c.strPath);
        dialog->OnOK();
        EXPECT_TRUE(view.Ended());
        EXPECT_EQ(view.Result(), IDOK);
        EXPECT_EQ(dialog->GetOutputPath(), c.strPath);
        ASSERT_EQ(frontend.messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(frontend.messages[i].strText, c.messages[i]);
        if (c.pszCreated) {
            EXPECT_TRUE(home.places.IsDir(c.pszCreated));
        }
        // Accepting a path never writes the file; even an overwrite answered yes leaves the old
        // bytes.
        EXPECT_EQ(home.places.ReadFile("C:\\out\\exists.xml"), "old");  // the run writes it, not the dialog
    }
}

// The radios are read in the order general, real estate, both, and each checked one overwrites the
// category. General and real estate together give 2, general and both give 3, and none gives 0.
// The empty path makes 実行 refuse, which shows the category is taken before the path checks.
TEST_F(ConditionsDlgTest, TheCategoryIsTakenOnEveryPressTheLastCheckedWinning) {
    struct {
        bool bGeneral, bRealEstate, bBoth;
        short nCategory;
    } const cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
        {false, false, true, 3},  {true, true, false, 2},  {true, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCategory);
        auto dialog = Open();
        view.SetCheck(IDC_RAD_GENERAL, c.bGeneral);
        view.SetCheck(IDC_RAD_REALESTATE, c.bRealEstate);
        view.SetCheck(IDC_RAD_BOTH, c.bBoth);
        view.SetControlText(IDC_EDT_OUTPUT, "");  // refused: the category is set anyway
        dialog->OnOK();
        EXPECT_EQ(dialog->GetCategory(), c.nCategory);
    }
}

// Cancel always shows this information box owned by the dialog before ending with IDCANCEL.
TEST_F(ConditionsDlgTest, CancelShowsTheNoticeAndEnds) {
    auto dialog = Open();
    dialog->OnCancel();
    ASSERT_EQ(frontend.messages.size(), 1u);
    // "｢" and "｣" are the single bytes 0xA2 and 0xA3.
    EXPECT_EQ(frontend.messages[0].strText, "\xa2所得税(減価償却)\xa3の集計を中止します。");
    EXPECT_EQ(frontend.messages[0].strCaption, kTitle);
    EXPECT_EQ(frontend.messages[0].nType, MB_ICONINFORMATION);
    EXPECT_EQ(frontend.messages[0].hOwner, view.Handle());
    EXPECT_TRUE(view.Ended());
    EXPECT_EQ(view.Result(), IDCANCEL);
}

// The initial folder is the path up to its last "\\" or drive colon, and the name is the rest.
// "C:r.xml" splits into "C:" and "r.xml", and a bare name gives an empty folder. The 表 case checks
// that the split never lands inside a double-byte character. A cancelled browse (nullopt) keeps
// the text, and focus goes to 実行 either way.
TEST_F(ConditionsDlgTest, BrowseOpensTheSaveDialogAtThePathAndFocusesRun) {
    struct {
        std::string strPath;
        std::optional<std::string> answer;
        const char* pszDir;
        const char* pszName;
        std::string strAfter;
    } const cases[] = {
        {"C:\\out\\r.xml", "C:\\other\\chosen.XML", "C:\\out\\", "r.xml", "C:\\other\\chosen.XML"},
        {"C:\\out\\r.xml", std::nullopt, "C:\\out\\", "r.xml", "C:\\out\\r.xml"},
        {"C:r.xml", "C:\\x.xml", "C:", "r.xml", "C:\\x.xml"},
        {"r.xml", std::nullopt, "", "r.xml", "r.xml"},
        {"C:\\表\\表.xml", std::nullopt, "C:\\表\\", "表.xml", "C:\\表\\表.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        frontend.browseCalls.clear();
        frontend.browseAnswer = c.answer;
        auto dialog = Open();
        view.SetControlText(IDC_EDT_OUTPUT, c.strPath);
        view.SetFocusTo(IDC_BTN_BROWSE);
        dialog->OnBrowse();
        ASSERT_EQ(frontend.browseCalls.size(), 1u);
        const StBrowseCall& call = frontend.browseCalls[0];
        EXPECT_EQ(call.strTitle, "保存ファイルを指定");
        EXPECT_EQ(call.strFilter, "Xml Files (*.xml)|*.xml||");
        EXPECT_EQ(call.strDefaultExt, "XML");
        EXPECT_EQ(call.strInitialDir, c.pszDir);
        EXPECT_EQ(call.strInitialName, c.pszName);
        EXPECT_EQ(view.GetControlText(IDC_EDT_OUTPUT), c.strAfter);
        EXPECT_EQ(dialog->GetOutputPath(), c.strAfter);
        EXPECT_EQ(view.Focus(), IDOK);
    }
}

// DoModal passes the parent as owner to the front end's runConditions and returns its result,
// which GetResult then repeats. The lambda detaches the view before returning.
TEST_F(ConditionsDlgTest, DoModalRunsOnTheFrontEnd) {
    const HWND parent = reinterpret_cast<HWND>(0x1234);
    HWND seen = nullptr;
    frontend.runConditions = [&](CConditionsDlg& dialog, HWND owner) {
        seen = owner;
        dialog.Attach(&view);
        dialog.OnInitDialog();
        dialog.OnCancel();
        dialog.Attach(nullptr);
        return IDCANCEL;
    };
    CConditionsDlg dialog(parent, &info, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen, parent);
    EXPECT_EQ(frontend.runCount, 1);
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
}

// With no front end, DoModal returns IDCANCEL at once. The host path is still copied, while the
// category and output path stay empty.
TEST(ConditionsDlgNoFrontendTest, WithoutAFrontEndNothingRuns) {
    StDATAINFO info{};
    CConditionsDlg dialog(nullptr, &info, "C:\\x.xml");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.m_szHostPath, "C:\\x.xml");
    EXPECT_EQ(dialog.GetCategory(), 0);
    EXPECT_EQ(dialog.GetOutputPath(), "");
}

// Each 表 takes two bytes in code page 932, so 3 + 2 × 128 = 259 bytes fit. A 129th character would
// split its two bytes across the buffer's end, so the copy stops before it.
TEST(ConditionsDlgNoFrontendTest, AHostPathLongerThanItsBufferIsCutOnACharacter) {
    StDATAINFO info{};
    std::string host = "C:\\";
    for (int i = 0; i < 200; ++i) host += "表";
    CConditionsDlg dialog(nullptr, &info, host.c_str());
    EXPECT_EQ(std::strlen(dialog.m_szHostPath), 259u);  // "C:\\" and 128 whole characters
    EXPECT_EQ(std::string(dialog.m_szHostPath), host.substr(0, 259));
}

}  // namespace
