// The progress line on a terminal, and the silence elsewhere; drawn on a
// real terminal in TerminalProgressTtyTest.cpp (Linux).

#include "ui/TerminalProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// A file of the test's own to draw on, read back whole.
class TerminalProgressTest : public ::testing::Test {
protected:
    // The file is opened w+b so the same stream can be read back after the view writes to it; it
    // lives in the test's temporary folder.
    FILE* NewFile() { return std::fopen(folder.File("out.txt").c_str(), "w+b"); }

    testsupport::TempFolder folder{"deprlink-ui"};
};

// Flushes before rewinding so that bytes still in the stream's buffer reach the file, then reads
// every byte to the end.
std::string Contents(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

// A bar of 30 cells: Bar(15) is [ followed by 15 # and 15 -, then ].
std::string Bar(int filled) { return "[" + std::string(filled, '#') + std::string(30 - filled, '-') + "]"; }

using testsupport::U8;

TEST_F(TerminalProgressTest, RedrawsOneLineInPlaceAndEndsIt) {
    FILE* out = NewFile();
    ASSERT_NE(out, nullptr);
    {
        // With true the view draws on this plain file; without it, as in the quiet test below,
        // nothing is written.
        ClTerminalProgress view(out, true);
        view.SetMainBar(0, 1000, 0);
        view.Repaint();
        view.SetCaption("集計中 50％");
        // 500 of the range 0..1000 fills 500 * 30 / 1000 = 15 cells.
        view.SetMainBar(0, 1000, 500);
        view.Repaint();
        view.Repaint();  // nothing changed: nothing drawn
        view.SetSubBar(0, 5, 3);
        view.BringToTop();
        view.Repaint();  // the secondary bar is not drawn
        view.SetCaption("集計中 100％");
        view.SetMainBar(0, 1000, 1000);
        view.Repaint();
    }
    // Each repaint that changed something starts with \r to go back over the line. Leaving the
    // scope destroys the view, which ends the line with a single \n.
    const std::string expected = "\r" + U8(u8"集計中 ") + Bar(0) + "\r" + U8(u8"集計中 50％ ") + Bar(15) + "\r" +
                                 U8(u8"集計中 100％ ") + Bar(30) + "\n";
    EXPECT_EQ(Contents(out), expected);
    std::fclose(out);
}

TEST_F(TerminalProgressTest, BlanksCoverALongerEarlierLine) {
    FILE* out = NewFile();
    ASSERT_NE(out, nullptr);
    {
        ClTerminalProgress view(out, true);
        view.SetCaption("集計中 100％");
        view.Repaint();
        view.SetCaption("集計中");
        view.Repaint();
    }
    const std::string longer = U8(u8"集計中 100％ ") + Bar(0);
    const std::string shorter = U8(u8"集計中 ") + Bar(0);
    // The padding is counted in bytes, as the difference in size of the two UTF-8 texts, not in
    // screen columns.
    EXPECT_EQ(Contents(out), "\r" + longer + "\r" + shorter + std::string(longer.size() - shorter.size(), ' ') + "\n");
    std::fclose(out);
}

TEST_F(TerminalProgressTest, StaysQuietWhenTheOutputIsNoTerminal) {
    FILE* out = NewFile();
    ASSERT_NE(out, nullptr);
    {
        ClTerminalProgress view(out);
        view.SetCaption("集計中 10％");
        view.SetMainBar(0, 1000, 100);
        view.Repaint();
    }
    EXPECT_EQ(Contents(out), "");
    std::fclose(out);
}

}  // namespace
