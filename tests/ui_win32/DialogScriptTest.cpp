// The resource script that the build writes for windres -c 932: dialogs
// 130 and 131 and the string table, line for line as written out by hand
// from the dialogs' templates (dialog units, styles, font, ids, captions
// with their access keys, the controls in tab order).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/win32/DialogScript.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ExpectLines(const std::string& script, const std::vector<std::string>& expected) {
    const std::vector<std::string> got = Lines(script);
    for (size_t i = 0; i < expected.size() || i < got.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        ASSERT_LT(i, got.size()) << "missing: " << expected[i];
        ASSERT_LT(i, expected.size()) << "extra: " << got[i];
        EXPECT_EQ(got[i], expected[i]);
    }
}

// Dialog 130: a modal-frame popup with caption and system menu, in the
// task bar; statics without prefix (the business name is data, an "&" in
// it is no access key); one radio group that ends at the output group box;
// 実行 the default button.
const std::vector<std::string> kConditions = {
    "130 DIALOGEX 0, 0, 263, 207",
    "STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU",
    "EXSTYLE WS_EX_APPWINDOW",
    "CAPTION \"所得税(減価償却) - 集計条件\"",
    "FONT 9, \"ＭＳ Ｐゴシック\"",
    "BEGIN",
    "    CONTROL \"事業所名\", 1000, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 7, 7, 37, 13",
    "    CONTROL \"：\", 1001, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 49, 7, 8, 13",
    "    CONTROL \"XXXXXXXXXXXXXXXX\", 1002, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 59, 7, 179, 13",
    "    CONTROL \"会計期間\", 1003, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 7, 23, 37, 13",
    "    CONTROL \"：\", 1004, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 49, 23, 8, 13",
    "    CONTROL \"YYYY/MM/DD ～ YYYY/MM/DD\", 1005, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 59, 23, 179, 13",
    "    CONTROL \"製造原価\", 1006, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 7, 39, 37, 13",
    "    CONTROL \"：\", 1007, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 49, 39, 8, 13",
    "    CONTROL \"なし\", 1008, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 59, 39, 179, 13",
    "    CONTROL \"事業区分\", 1009, \"BUTTON\", BS_GROUPBOX | WS_GROUP, 7, 62, 249, 68",
    "    CONTROL \"一般用のみ出力(&1)\", 1010, \"BUTTON\", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 75, 135, 12",
    "    CONTROL \"不動産用のみ出力(&2)\", 1011, \"BUTTON\", BS_AUTORADIOBUTTON, 12, 92, 135, 12",
    "    CONTROL \"一般用／不動産用ともに出力(&3)\", 1012, \"BUTTON\", BS_AUTORADIOBUTTON, 12, 109, 135, 12",
    "    CONTROL \"出力先(&F)\", 1013, \"BUTTON\", BS_GROUPBOX | WS_GROUP, 7, 135, 249, 40",
    "    CONTROL \"\", 1014, \"EDIT\", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 12, 152, 182, 14",
    "    CONTROL \"参照(&D)...\", 1015, \"BUTTON\", BS_PUSHBUTTON | WS_TABSTOP, 196, 152, 54, 15",
    "    CONTROL \"実行(F12)\", IDOK, \"BUTTON\", BS_DEFPUSHBUTTON | WS_TABSTOP, 143, 185, 54, 15",
    "    CONTROL \"キャンセル(Esc)\", IDCANCEL, \"BUTTON\", BS_PUSHBUTTON | WS_TABSTOP, 202, 185, 54, 15",
    "END",
};

// Dialog 131: caption but no system menu, hidden at creation; two
// bordered progress bars, the main one smooth.
const std::vector<std::string> kProgress = {
    "131 DIALOGEX 0, 0, 221, 45",
    "STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION",
    "CAPTION \"集計中\"",
    "FONT 9, \"ＭＳ Ｐゴシック\"",
    "BEGIN",
    "    CONTROL \"\", 1018, \"msctls_progress32\", PBS_SMOOTH | WS_BORDER, 5, 5, 211, 22",
    "    CONTROL \"\", 1019, \"msctls_progress32\", WS_BORDER, 5, 29, 211, 10",
    "END",
};

const std::vector<std::string> kStrings = {
    "STRINGTABLE",
    "BEGIN",
    "    1, \"19.01.00\"",
    "END",
};

TEST(DialogScriptTest, ConditionsDialogIsTheTemplateLineForLine) {
    ExpectLines(DialogStatement(g_dlgConditions), kConditions);
}

TEST(DialogScriptTest, ProgressDialogIsTheTemplateLineForLine) {
    ExpectLines(DialogStatement(g_dlgProgress), kProgress);
}

TEST(DialogScriptTest, StringTableHoldsTheVersionText) { ExpectLines(StringTable(), kStrings); }

// The whole script: cp932 for windres, the headers the style names come
// from, Japanese resources, then both dialogs and the strings.
TEST(DialogScriptTest, ScriptIsCodePage932WithBothDialogsAndTheStrings) {
    std::vector<std::string> expected = {
        "// Dialogs 130 and 131, written by the build from ui/DialogResources.cpp.",
        "#pragma code_page(932)",
        "#include <windows.h>",
        "#include <commctrl.h>",
        "",
        "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT",
        "",
    };
    expected.insert(expected.end(), kConditions.begin(), kConditions.end());
    expected.push_back("");
    expected.insert(expected.end(), kProgress.begin(), kProgress.end());
    expected.push_back("");
    expected.insert(expected.end(), kStrings.begin(), kStrings.end());
    ExpectLines(DialogScript(), expected);
}

// A double quote in a text is doubled, as resource scripts escape it; the
// cp932 bytes, a 0x5C trail byte among them, stand as they are.
TEST(DialogScriptTest, TextsAreQuotedAsTheResourceCompilerReadsThem) {
    const StDlgItem items[] = {
        {1000, EDlgItemKind::Label, "say \"ソ\"", 1, 2, 3, 4},
    };
    const StDlgTemplate dialog = {131, "a\"b", "F", 9, 10, 20, items, 1};
    const std::vector<std::string> lines = Lines(DialogStatement(dialog));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "CAPTION \"a\"\"b\"");
    EXPECT_EQ(lines[5],
              "    CONTROL \"say \"\"ソ\"\"\", 1000, \"STATIC\", SS_LEFT | SS_NOPREFIX | WS_GROUP, 1, 2, 3, 4");
}

}  // namespace
