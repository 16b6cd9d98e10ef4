// What the terminal front end's tests share: a run of the front end over
// pipes (or a pseudo-terminal, on Linux alone), a home with the dialog's
// folders, and the table of scripts answered in the conditions dialog.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/ConditionsDlg.h"
#include "ui/Frontend.h"

// A pipe whose ends are binary on either system: fds[0] reads, fds[1]
// writes; and the runtime's reads, writes and closes of its descriptors,
// whose header is each system's own (TerminalPipe*.cpp).
bool MakePipe(int fds[2]);
int ReadPipe(int fd, char* buffer, unsigned size);
int WritePipe(int fd, const char* bytes, unsigned size);
void ClosePipe(int fd);

// A pseudo-terminal on which script is typed at once, then the end of the
// input, as Ctrl+D at the start of a line gives: *in is the program's side,
// *master the typist's.  Linux only: Windows has no pseudo-terminal, and
// the tests of keys typed at a terminal run on Linux alone.
bool TypeOnTerminal(const std::string& script, int* in, int* master);

// A front end reading script from one pipe (or, with onTerminal, from a
// pseudo-terminal, as keys typed at a terminal arrive) and writing to
// another pipe, installed while it lives.  Both ends are binary, so that
// the bytes are the front end's own on either system.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& script, bool onTerminal = false) {
        int in[2] = {-1, -1}, out[2];
        if (!MakePipe(out)) return;
        if (onTerminal) {
            if (!TypeOnTerminal(script, &in[0], &m_nMaster)) return;
        } else {
            if (!MakePipe(in)) return;
            // The script fits the pipe's buffer, so it is written whole
            // before anything reads it.
            if (WritePipe(in[1], script.data(), static_cast<unsigned>(script.size())) !=
                static_cast<int>(script.size()))
                ADD_FAILURE();
            ClosePipe(in[1]);
        }
        m_pIn = fdopen(in[0], "rb");
        m_pOut = fdopen(out[1], "wb");
        m_nOutRead = out[0];
        m_pFrontend = MakeTerminalFrontend(m_pIn, m_pOut);
        SetFrontend(m_pFrontend.get());
    }
    ~TerminalRun() {
        SetFrontend(nullptr);
        if (m_pIn) std::fclose(m_pIn);
        if (m_pOut) std::fclose(m_pOut);
        if (m_nOutRead >= 0) ClosePipe(m_nOutRead);
        if (m_nMaster >= 0) ClosePipe(m_nMaster);
    }

    Frontend& Front() { return *m_pFrontend; }

    // Everything written so far; the writing end is closed first.
    std::string Output() {
        std::fclose(m_pOut);
        m_pOut = nullptr;
        std::string text;
        char buffer[4096];
        for (int got; (got = ReadPipe(m_nOutRead, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    FILE* m_pIn = nullptr;
    FILE* m_pOut = nullptr;
    int m_nOutRead = -1;
    int m_nMaster = -1;
    std::unique_ptr<Frontend> m_pFrontend;
};

class TerminalFrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.IsReady()) << home.Error();
        ASSERT_TRUE(
            home.ImportWithFolders(u8R"(
[user]
id = tanaka
selected = 5
)")) << home.Error();
        home.places.MakeDir("C:\\out");
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.szJigyoName, sizeof info.szJigyoName, "%s", "山田商店");
        info.nKikanFrom = 20240101;
        info.nKikanTo = 20241231;
        info.nJigyoKubun = 3;
    }

    // Every "C:\\" of text put below the test's folder on C: (Places.h).
    std::string Place(const std::string& text) const { return home.places.PlaceDrive(text); }

    UiPlatformHome home;
    StDATAINFO info;
};

struct StScriptCase {
    const char* pszTitle;
    bool bOnTerminal;  // typed at a terminal, not piped
    int nKind;         // business kind of the data
    const char* pszHostPath;
    // Each "C:\\" of the texts below and of the host path is the test's own
    // folder on C: (Places.h).
    std::string strScript;  // UTF-8
    int nResult;
    short nCategory;
    std::string strPath;               // cp932, when the run went ahead
    std::vector<std::string> seen;     // UTF-8 the output must hold
    std::vector<std::string> notSeen;  // UTF-8 it must not
};

class TerminalScriptTest : public TerminalFrontendTest, public ::testing::WithParamInterface<StScriptCase> {};

using testsupport::U8;

inline const std::string kCancelled = U8(u8"｢所得税(減価償却)｣の集計を中止します。");
inline const std::string kPathPrompt = U8(u8"出力先を入力してください");
inline const std::string kRunHint = U8(u8"F12 で実行、Esc でキャンセルします。");
inline const std::string kLongPath = "C:\\out\\" + std::string(240, 'a') + "\\report_2024_final.xml";  // 267 bytes
