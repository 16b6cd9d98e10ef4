// The terminal front end with keys typed at a pseudo-terminal, as a user
// types them: Esc, F12 and the keys the dialog does not know arrive as
// escape sequences, a line at a time.  Linux only: Windows has no
// pseudo-terminal (its console hands keys over as events).

#include <gtest/gtest.h>

#include <string>

#include "TerminalTestSupport.h"

namespace {

// Every case is typed at a pseudo-terminal and handed over a line at a time, on each newline.
// \x1b[24~ is the sequence xterm-style terminals send for F12, and \x1b[24;2~ is the same key with
// the Shift modifier parameter 2. \x1b[A is the up arrow, and a bare \x1b is Esc. The names are
// Case plus the index because the titles hold spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalScriptTest,
    ::testing::Values(
        StScriptCase{"the Esc key", true, 3, nullptr, "\x1b\n", IDCANCEL, 0, "", {kCancelled}, {kPathPrompt}},
        StScriptCase{
            "the Esc key in the path", true, 3, nullptr, "2\nC:\\out\\r\x1b\n", IDCANCEL, 0, "", {kCancelled}, {}},
        StScriptCase{"the F12 key",
                     true,
                     3,
                     nullptr,
                     "2\nC:\\out\\r.xml\n\x1b[24~\n",
                     IDOK,
                     2,
                     "C:\\out\\r.xml",
                     {},
                     {kCancelled}},
        StScriptCase{"F12 closing the path",
                     true,
                     3,
                     nullptr,
                     "\nC:\\out\\r.xml\x1b[24~\n",
                     IDOK,
                     1,
                     "C:\\out\\r.xml",
                     {},
                     {U8(u8"F12: 実行")}},
        StScriptCase{"F12 on the category",
                     true,
                     1,
                     nullptr,
                     "\x1b[24~\nC:\\out\\r.xml\n\x1b[24~\n",
                     IDOK,
                     1,
                     "C:\\out\\r.xml",
                     {U8(u8"データの出力先に不正な文字が含まれています。")},
                     {}},
        StScriptCase{"a key the dialog does not know",
                     true,
                     3,
                     nullptr,
                     "\x1b[A\n\nC:\\out\\r.xml\nF12\n",
                     IDOK,
                     1,
                     "C:\\out\\r.xml",
                     {U8(u8"このキーは使えません。")},
                     {}},
        StScriptCase{"Shift+F12 is no F12",
                     true,
                     3,
                     nullptr,
                     "\nC:\\out\\r.xml\n\x1b[24;2~\nF12\n",
                     IDOK,
                     1,
                     "C:\\out\\r.xml",
                     {U8(u8"このキーは使えません。")},
                     {}}),
    [](const ::testing::TestParamInfo<StScriptCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(TerminalFrontendTest, TheSaveFilePromptTakesTheNameShownOnEnter) {
    // Each row is one save-file prompt: the keys typed, the name offered, whether a file is chosen
    // and which one, and whether the prompt had to ask again.
    const struct {
        const char* pszScript;
        const char* pszName;
        bool bChosen;
        const char* pszChosen;
        bool bAskedAgain;
    } cases[] = {
        {"\n", "r.xml", true, "C:\\out\\r.xml", false},
        {"other\n", "r.xml", true, "C:\\out\\other.XML", false},
        {"\x1b\n", "r.xml", false, "", false},
        {"", "r.xml", false, "", false},
        // A pattern names no file: Enter asks again.
        {"\nnew\n", "*.xml", true, "C:\\out\\new.XML", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszScript);
        // Typed at a pseudo-terminal, the empty script sends only the end of input, which ends the
        // prompt with no choice, as Esc does.
        TerminalRun run(c.pszScript, true);
        std::string chosen;
        // The chosen path is the initial folder plus the name. Enter keeps r.xml as shown, while a
        // typed name without an extension gets the default one, so other becomes other.XML.
        EXPECT_EQ(run.Front().BrowseSaveFile("保存ファイルを指定", "", "XML", "C:\\out\\", c.pszName, chosen),
                  c.bChosen);
        // chosen is compared only when the prompt reports a choice.
        if (c.bChosen) {
            EXPECT_EQ(chosen, c.pszChosen);
        }
        const std::string output = run.Output();
        // The hint is printed in every row, the cancelled ones too.
        EXPECT_NE(output.find(U8(u8"(Enter: そのまま, Esc: キャンセル)")), std::string::npos) << output;
        // The request for a file name appears only after Enter on a pattern.
        EXPECT_EQ(output.find(U8(u8"ファイル名を入力してください。")) != std::string::npos, c.bAskedAgain) << output;
    }
}

}  // namespace
