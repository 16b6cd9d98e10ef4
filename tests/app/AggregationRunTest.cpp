// The aggregation run inside InitInstance: the conditions answered on a
// scripted terminal, the progress and the outcome recorded.

#include <gtest/gtest.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/LinkApp.h"
#include "compat/mbcs.h"
#include "compat/winapp.h"
#include "platform/BokAdmin.h"
#include "report/ClReportWriter.h"
#include "ui/Frontend.h"

namespace {

// The defaults are what a run that never makes a progress window leaves behind: created false, the
// first caption, and -1 positions.
struct ProgressState {
    bool created = false;
    std::string caption = U8(u8"集計中");
    int mainPos = -1;
    int mainUpper = -1;
};

class RecordingProgress : public IProgressView {
public:
    // Creating the window is itself recorded, so a run that never shows progress keeps created
    // false.
    explicit RecordingProgress(ProgressState* state) : m_pState(state) { m_pState->created = true; }
    // The caption arrives in Shift_JIS and is kept in UTF-8 so it compares with the cases.
    void SetCaption(const char* caption) override { m_pState->caption = compat::SjisToUtf8(caption); }
    void SetMainBar(int, int upper, int pos) override {
        m_pState->mainUpper = upper;
        m_pState->mainPos = pos;
    }
    void SetSubBar(int, int, int) override {}
    void BringToTop() override {}
    void Repaint() override {}

private:
    ProgressState* m_pState;
};

// The terminal's dialog, a recording progress window and recorded
// message boxes.  The terminal reads its answers from a file of the home
// and writes to another there.
class ScriptedFrontend : public Frontend {
public:
    // The answers are written into the home first, so the terminal reads them as its input.
    // SetFrontend(this) makes this the front end for InitInstance.
    ScriptedFrontend(const TempHome& home, const std::string& answers) {
        home.WriteFile("answers.txt", answers);
        m_pIn = std::fopen(home.File("answers.txt").c_str(), "rb");
        m_pOut = std::fopen(home.File("terminal.txt").c_str(), "w+b");
        if (m_pIn == nullptr || m_pOut == nullptr) ADD_FAILURE() << "no files for the terminal in " << home.Path();
        m_terminal = MakeTerminalFrontend(m_pIn, m_pOut);
        SetFrontend(this);
    }
    ~ScriptedFrontend() override {
        // The front end is unset before the files close, so nothing writes to a closed terminal.
        SetFrontend(nullptr);
        // SHOW_TERMINAL copies the terminal's transcript to stderr; "w+b" lets it be read back.
        if (getenv("SHOW_TERMINAL")) {
            rewind(m_pOut);
            for (int c; (c = fgetc(m_pOut)) != EOF;) fputc(c, stderr);
        }
        if (m_pIn) fclose(m_pIn);
        if (m_pOut) fclose(m_pOut);
    }

    int RunConditions(CConditionsDlg& dialog, HWND parent) override {
        return m_terminal->RunConditions(dialog, parent);
    }
    std::unique_ptr<IProgressView> CreateProgressView(HWND) override {
        return std::make_unique<RecordingProgress>(&progress);
    }
    // Every box is recorded and answered IDYES.
    int MessageBox(HWND, const char* text, const char*, UINT) override {
        messages.push_back(compat::SjisToUtf8(text));
        return IDYES;
    }
    bool BrowseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, std::string&) override {
        return false;
    }

    ProgressState progress;
    std::vector<std::string> messages;

private:
    FILE* m_pIn = nullptr;
    FILE* m_pOut = nullptr;
    std::unique_ptr<Frontend> m_terminal;
};

// One data set with three assets, which the success case turns into three output lines.
const std::string kData =
    U8(u8R"([data]
id = D0001
number = 1
name = 山田商事
period = 20240101 20241231
[asset]
name = 机
acquired = 20200401
cost = 100000
method = 1
expenses = 1000
[asset]
name = 椅子
acquired = 20240601
cost = 50000
method = 7
expenses = 100
[asset]
name = 棚
acquired = 20220401
cost = 30000
method = 2
expenses = 100
)");

// Closes, then reports the failure a network share or a quota can give.
class CloseFailingFile : public CFile {
public:
    void Close() override {
        // The real close runs first, so the file is complete on disk before the failure is thrown.
        CFile::Close();
        throw CFileException(CFileException::diskFull, ENOSPC, "closing.xml");
    }
};

std::unique_ptr<CFile> NewCloseFailingFile() { return std::make_unique<CloseFailingFile>(); }

const std::string kFailed = U8(u8"XMLファイルの出力に失敗しました。\n\nアプリケーションを終了します。");
const std::string kDone = U8(u8"減価償却の集計結果を正常に出力しました。");

// Each "C:\\" of cmdLine and answers is the test's own folder on C:
// (TempHome::P).
struct RunCase {
    const char* what;
    std::string cmdLine;
    std::string answers;
    // faultOp and faultAt name the platform call to fail and the call at which it fails; null
    // means no fault.
    const char* faultOp;
    long faultAt;
    int result;
    bool progressShown;
    // mainPos stays -1 when no progress window is made. The cases pair 400 with "40％" and 1000
    // with "100％".
    int mainPos;
    const char8_t* caption;
    std::vector<std::string> messages;
    // The size of m_listOutput before ExitInstance.
    size_t outputLines;
    bool closeFails = false;  // the report file refuses its close
};

// The answers end with F12 to run or Esc to cancel. The writing-failure case gives its conditions
// on the command line instead.
std::vector<RunCase> RunCases() {
    const std::string out = "C:\\out.xml";
    return {
        {"success", "", "3\n" + out + "\nF12\n", nullptr, 0, 0, true, 1000, u8"集計中 100％", {kDone}, 3},
        {"cancel",
         "",
         "3\n" + out + "\nEsc\n",
         nullptr,
         0,
         1,
         false,
         -1,
         u8"集計中",
         {U8(u8"｢所得税(減価償却)｣の集計を中止します。")},
         0},
        {"extraction fails", "", "3\n" + out + "\nF12\n", "Move", 1, 2, true, 0, u8"集計中", {kFailed}, 0},
        {"schedule made, writing fails",
         "1,2,3," + testsupport::FullDiskFile(),
         "\nF12\n",
         nullptr,
         0,
         2,
         true,
         400,
         u8"集計中 40％",
         {kFailed},
         3},
        {"report written, its close fails",
         "",
         "3\nC:\\closing.xml\nF12\n",
         nullptr,
         0,
         2,
         true,
         700,
         u8"集計中 70％",
         {kFailed},
         3,
         true},
    };
}

TEST(AggregationRun, ProgressOutcomeAndResultOfEachEnding) {
    for (const RunCase& c : RunCases()) {
        TempHome home(BaseImport(kData));
        if (c.faultOp) {
            bok::AdminError error;
            // The named platform call fails with -9 at call number faultAt.
            ASSERT_TRUE(bok::SetFault(home.Path(), c.faultOp, -9, c.faultAt, &error)) << error.message;
        }
        ScriptedFrontend frontend(home, home.places.PlaceDrive(c.answers));
        // The factory is reset after each run, so later cases write ordinary files.
        ClReportWriter::SetFileFactory(c.closeFails ? NewCloseFailingFile : nullptr);
        CLinkApp app;
        // cmdLine outlives InitInstance, which reads m_lpCmdLine through this pointer.
        const std::string cmdLine = home.places.PlaceDrive(c.cmdLine);
        app.m_lpCmdLine = cmdLine.c_str();
        const BOOL ran = app.InitInstance();
        ClReportWriter::SetFileFactory(nullptr);
        // Only a cancelled dialog makes InitInstance answer FALSE.
        EXPECT_EQ(ran, c.result == 1 ? FALSE : TRUE) << c.what;
        EXPECT_EQ(app.m_nResult, c.result) << c.what;
        EXPECT_EQ(frontend.progress.created, c.progressShown) << c.what;
        EXPECT_EQ(frontend.progress.mainPos, c.mainPos) << c.what;
        EXPECT_EQ(frontend.progress.caption, U8(c.caption)) << c.what;
        EXPECT_EQ(frontend.messages, c.messages) << c.what;
        // The lists stay with the application until ExitInstance frees them.
        EXPECT_EQ(app.m_listOutput.size(), c.outputLines) << c.what;
        app.ExitInstance();
        EXPECT_TRUE(app.m_listAssets.empty() && app.m_listOutput.empty()) << c.what;
        EXPECT_EQ(home.places.Exists("C:\\out.xml"), c.result == 0) << c.what;
    }
}

}  // namespace
