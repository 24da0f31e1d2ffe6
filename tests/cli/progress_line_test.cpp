// The progress bar's redraws: with the erase sequence as a terminal takes it, and with spaces
// over what a longer old text left where a Windows console takes no escape sequences. That a
// console takes them is decided by the console itself (terminal_output.cpp); neither Wine's
// nor a pty shows the classic console's "←[K".
#include "progress_line.h"

#include <gtest/gtest.h>

TEST(ProgressLine, RedrawsOverTheOldTextWithTheEraseSequenceOrWithSpaces)
{
    const struct {
        const char* what;
        std::string drawn, text;
        bool erases;
        std::string written;
    } cases[] = {
        {"erasing, first", "", "[#...] 10%", true, "\r[#...] 10%\033[K"},
        {"erasing, shorter", "[#...] 10%, 10:00 left", "[##..] 20%", true, "\r[##..] 20%\033[K"},
        {"spaces, first", "", "[#...] 10%", false, "\r[#...] 10%"},
        {"spaces, longer", "[#...] 10%", "[##..] 20%, 1:00", false, "\r[##..] 20%, 1:00"},
        {"spaces, shorter", "[#...] 10%, 10:00 left", "[##..] 20%", false,
         "\r[##..] 20%            "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressRedraw(c.drawn, c.text, c.erases), c.written) << c.what;
}

TEST(ProgressLine, ErasesTheWholeLineAndLeavesTheCursorAtItsStart)
{
    EXPECT_EQ(ProgressErase("[#...] 10%", true), "\r\033[K");
    EXPECT_EQ(ProgressErase("[#...] 10%", false), "\r          \r");
}
