// The terminal front end driven through pipes: a script of answers in,
// UTF-8 text out, the same dialog behaviour underneath.  Keys typed at a
// terminal are in TerminalKeysTest.cpp (Linux).

#include <gtest/gtest.h>

#include <string>

#include "TerminalTestSupport.h"
#include "ui/ProgressDlg.h"

namespace {

// Each case answers the dialog from a script, one line per answer, and compares the result and the
// printed text. nKind goes into nJigyoKubun, which decides which categories are taken: with 1 only
// category 1 is accepted, while with 3 the cases also choose 2 and 3.
TEST_P(TerminalScriptTest, AnswersTheDialogFromTheScript) {
    const StScriptCase& c = GetParam();
    info.nJigyoKubun = static_cast<uint8_t>(c.nKind);
    // Place is applied to the script, the host path, the expected path and every searched text
    // alike, so they compare in the same terms whatever Place turns them into.
    TerminalRun run(Place(c.strScript), c.bOnTerminal);
    const std::string hostPath = c.pszHostPath ? Place(c.pszHostPath) : std::string();
    // A host path goes to the dialog instead of being asked for; with none, the dialog prompts for
    // the path.
    CConditionsDlg dialog(nullptr, &info, c.pszHostPath ? hostPath.c_str() : nullptr);
    EXPECT_EQ(dialog.DoModal(), c.nResult);
    // Category and path are checked only when the dialog ends with IDOK; cancelled cases carry 0
    // and "" that are never compared.
    if (c.nResult == IDOK) {
        EXPECT_EQ(dialog.GetCategory(), c.nCategory);
        // GetOutputPath gives the program's own narrow string, so UTF-8 typed in the Japanese case
        // comes back as the two-byte "表".
        EXPECT_EQ(dialog.GetOutputPath(), Place(c.strPath));
    }
    // Each text is searched anywhere in the whole output, and a failure prints the output beside
    // the missing or unwanted text.
    const std::string output = run.Output();
    for (const std::string& seen : c.seen) {
        const std::string text = Place(seen);
        EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    }
    for (const std::string& notSeen : c.notSeen) {
        const std::string text = Place(notSeen);
        EXPECT_EQ(output.find(text), std::string::npos) << text << "\n" << output;
    }
}

// An empty line keeps the current answer, so "\n\nEsc\n" reaches Esc with the defaults. In "only
// the enabled category", 2 is refused and 1 taken; the empty line keeps C:\BOK\DATA\*.xml, which
// F12 then refuses, so the path is asked again. At the run question a category number is taken,
// but a path is not. When the input ends at any question, the dialog returns IDCANCEL and prints
// kCancelled.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TerminalScriptTest,
    ::testing::Values(StScriptCase{"category, path, F12",
                                   false,
                                   3,
                                   nullptr,
                                   "2\nC:\\out\\r.xml\nF12\n",
                                   IDOK,
                                   2,
                                   "C:\\out\\r.xml",
                                   {U8(u8"所得税(減価償却) - 集計条件"), U8(u8"事業所名：山田商店"),
                                    U8(u8"会計期間：2024/01/01～2024/12/31"), U8(u8"製造原価：なし"),
                                    U8(u8"事業区分\n"), U8(u8"1 (*) 一般用のみ出力\n"),
                                    U8(u8"2 ( ) 不動産用のみ出力\n"), U8(u8"3 ( ) 一般用／不動産用ともに出力\n"),
                                    U8(u8"出力先：C:\\BOK\\DATA\\*.xml\n"), U8(u8"[1/2/3]")},
                                   {kCancelled}},
                      StScriptCase{"Esc", false, 3, nullptr, "\n\nEsc\n", IDCANCEL, 0, "", {kCancelled}, {}},
                      StScriptCase{"the end of the input", false, 3, nullptr, "", IDCANCEL, 0, "", {kCancelled}, {}},
                      StScriptCase{"the end of the input at the run question",
                                   false,
                                   3,
                                   nullptr,
                                   "1\nC:\\out\\r.xml\n",
                                   IDCANCEL,
                                   0,
                                   "",
                                   {kCancelled},
                                   {}},
                      StScriptCase{
                          "a refused path asked again",
                          false,
                          3,
                          nullptr,
                          "1\nC:\\out\\*.xml\nF12\nC:\\out\\r.xml\nf12\n",
                          IDOK,
                          1,
                          "C:\\out\\r.xml",
                          {U8(u8"データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。")},
                          {}},
                      StScriptCase{"a new folder, yes",
                                   false,
                                   3,
                                   nullptr,
                                   "3\nC:\\new\\r.xml\nF12\ny\n",
                                   IDOK,
                                   3,
                                   "C:\\new\\r.xml",
                                   {U8(u8"指定されたフォルダは存在しません。\n\n作成してもよろしいですか？\n(y/n): ")},
                                   {}},
                      StScriptCase{"a new folder, the input ends",
                                   false,
                                   3,
                                   nullptr,
                                   "3\nC:\\new\\r.xml\nF12\n",
                                   IDCANCEL,
                                   0,
                                   "",
                                   {kCancelled},
                                   {}},
                      StScriptCase{"a host path is not asked for",
                                   false,
                                   3,
                                   "C:\\out\\host.xml",
                                   "\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\host.xml",
                                   {U8(u8"出力先：C:\\out\\host.xml")},
                                   {kPathPrompt}},
                      StScriptCase{"only the enabled category",
                                   false,
                                   1,
                                   nullptr,
                                   "2\n1\n\nF12\nC:\\out\\r.xml\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\r.xml",
                                   {U8(u8"選べる事業区分は 1 です。"), U8(u8"2 (-) 不動産用のみ出力")},
                                   {}},
                      StScriptCase{"the save-file prompt",
                                   false,
                                   3,
                                   nullptr,
                                   U8(u8"\n参照\nchosen\n\nF12\ny\n"),
                                   IDOK,
                                   1,
                                   "C:\\BOK\\DATA\\chosen.XML",
                                   {U8(u8"[保存ファイルを指定]")},
                                   {}},
                      StScriptCase{"text that is no cp932",
                                   false,
                                   3,
                                   nullptr,
                                   "\nC:\\out\\\xf0\x9f\x98\x80.xml\nC:\\out\\r.xml\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\r.xml",
                                   {U8(u8"入力された文字の中に使用できないものがあります。")},
                                   {}},
                      StScriptCase{"Japanese in the path",
                                   false,
                                   3,
                                   nullptr,
                                   "\nC:\\out\\\xe8\xa1\xa8.xml\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\表.xml",
                                   {},
                                   {}},
                      // The run question takes only its own answers.
                      StScriptCase{"another answer to the run question",
                                   false,
                                   3,
                                   nullptr,
                                   "\nC:\\out\\r.xml\nC:\\out\\x.xml\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\r.xml",
                                   {kRunHint},
                                   {}},
                      StScriptCase{"the category changed after a refused path",
                                   false,
                                   3,
                                   nullptr,
                                   "1\nC:\\out\\*.xml\nF12\nC:\\out\\r.xml\n3\nF12\n",
                                   IDOK,
                                   3,
                                   "C:\\out\\r.xml",
                                   {},
                                   {}},
                      StScriptCase{"a disabled category at the run question",
                                   false,
                                   1,
                                   nullptr,
                                   "\nC:\\out\\r.xml\n3\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\r.xml",
                                   {kRunHint},
                                   {}},
                      StScriptCase{"a path longer than the edit takes",
                                   false,
                                   3,
                                   nullptr,
                                   "\n" + kLongPath + "\nC:\\out\\r.xml\nF12\n",
                                   IDOK,
                                   1,
                                   "C:\\out\\r.xml",
                                   {U8(u8"出力先が長すぎます。255 バイトまでで入力してください。")},
                                   {"report_2024_final.x]"}}),
    [](const ::testing::TestParamInfo<StScriptCase>& info) { return "Case" + std::to_string(info.index); });

// This data kind makes the dialog print its refusal and return IDCANCEL before the category
// question, so none of the script is used.
TEST_F(TerminalFrontendTest, PastResultsDataAsksNothing) {
    info.nDataKind = 99;
    TerminalRun run("1\nC:\\out\\r.xml\nF12\n");
    CConditionsDlg dialog(nullptr, &info, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::string output = run.Output();
    EXPECT_NE(output.find(U8(u8"過去実績データは、連携の対象として使用できません。")), std::string::npos);
    EXPECT_EQ(output.find(U8(u8"事業区分を選んでください")), std::string::npos);
}

// Under the terminal front MessageBoxA prints "[caption]\ntext\n". A box without MB_YESNO returns
// IDOK without reading. A yes/no box takes y or n in either case, asks again on anything else, and
// returns IDNO when the input ends.
TEST_F(TerminalFrontendTest, MessagesArePrintedAndQuestionsReadYesOrNo) {
    struct {
        std::string strScript;
        UINT nType;
        int nAnswer;
    } const cases[] = {
        {"", MB_ICONINFORMATION, IDOK},  {"y\n", MB_YESNO | MB_ICONQUESTION, IDYES}, {"N\n", MB_YESNO, IDNO},
        {"maybe\nY\n", MB_YESNO, IDYES}, {"", MB_YESNO | MB_ICONQUESTION, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strScript);
        // A new run for each case, so each script feeds only its own box.
        TerminalRun run(c.strScript);
        EXPECT_EQ(MessageBoxA(nullptr, "本文", "題名", c.nType), c.nAnswer);
        EXPECT_NE(run.Output().find(U8(u8"[題名]\n本文\n")), std::string::npos);
    }
}

// On a pipe the progress view prints nothing; the view is reset before the output is read, so
// anything it would print while being torn down counts too.
TEST_F(TerminalFrontendTest, TheProgressStaysQuietOnAPipe) {
    TerminalRun run("");
    std::unique_ptr<IProgressView> view = run.Front().CreateProgressView(nullptr);
    ASSERT_NE(view, nullptr);
    CProgressDlg progress(view.get());
    progress.InitBars();
    progress.Advance(0, 1000);
    view.reset();
    EXPECT_EQ(run.Output(), "");
}

}  // namespace
