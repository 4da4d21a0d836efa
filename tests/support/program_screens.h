#pragma once
// Reading the real programs' screens back from the terminal emulator: runs of cells with
// their characters and colours, the configuration form as a whole, and how a program ended.
// Each check returns an empty text when all is as expected, else what differs, so that a
// wait can poll it and a failure can print it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "config_texts.h"
#include "pty_session.h"

// A colour not checked (the foreground of a blank says nothing a user could see).
constexpr int AnyColour = -100;

// The texts of the configuration form.
extern const char* const FormTitle;
extern const char* const FormUnderline;
extern const char* const FormFooter;
extern const char* const SaveQuestion;
extern const std::array<std::string, 3> FieldLabels;   // 39 characters each

// The cells from (column, row) on show text (UTF-8) in these colours (a blank: on this background).
std::string CellsDiffer(const VtermScreen& screen, int column, int row, std::string_view text, int foreground,
                        int background);
// Every cell of the row from column to lastColumn is blank on this background.
std::string BlanksDiffer(const VtermScreen& screen, int row, int column, int lastColumn, int background);

// The box's characters as the terminal shows them (UTF-8).
struct BoxGlyphs {
  const char* topLeft;
  const char* horizontal;
  const char* topRight;
  const char* vertical;
  const char* bottomLeft;
  const char* bottomRight;
};
extern const BoxGlyphs LineBox;   // ┌─┐│└┘, as glyphs or through the line-drawing set
extern const BoxGlyphs AsciiBox;  // + - |, where the line-drawing set is ignored

// The whole form as drawn at start: title, underline, box, the three values (each at most
// 39 characters), field `marked` in the highlight colours, footer, every other cell blank on
// black; with the question on row 23 when asked.
std::string FormDiffers(const VtermScreen& screen, const std::array<std::string, 3>& values, int marked,
                        bool question = false, const BoxGlyphs& box = LineBox);
// One field's row of the box (row 5 + field), marked or not.
std::string FieldRowDiffers(const VtermScreen& screen, int field, const std::string& value, bool marked,
                            const BoxGlyphs& box = LineBox);

// The whole screen blank, every cell on this background and (unless AnyColour) carrying
// this foreground, as a clear in that attribute leaves it.
std::string ClearedScreenDiffers(const VtermScreen& screen, int foreground, int background);

// Waits (bounded) until the check finds nothing amiss; on failure, what it found last and
// what the program wrote to standard error.
testing::AssertionResult Shows(PtySession& session, const std::function<std::string()>& differences,
                               int milliseconds = DefaultWaitMilliseconds);

// Waits until the program has read every key typed so far, waits for its next key with no
// time limit (a lone Esc taken alone, a tone and a pause over) and all it wrote is on the
// screen, so that what the screen shows is what those keys led to.  Not settled within
// SettleMilliseconds while running is a failure of the test.  A program whose state this
// process may not read (another user's) is taken as settled after a while without output.
constexpr int SettleMilliseconds = 20000;
void Settle(PtySession& session);

// configure started with these options and showing the form with these values (each at
// most 39 characters), field 1 marked and the cursor hidden.
testing::AssertionResult StartConfigure(PtySession& session, const PtyOptions& options,
                                        const std::array<std::string, 3>& values);
// With field 1 marked and the form showing values: Enter, the text typed, Enter; then
// waits for the form with the text appended to the first value (kept in values).
testing::AssertionResult AppendToFirstValue(PtySession& session, std::array<std::string, 3>& values,
                                            const std::string& text);
// With field 1 marked and the form showing values: Esc; then waits for the save question
// under the form as it was.
testing::AssertionResult AskToSave(PtySession& session, const std::array<std::string, 3>& values);

// How a program ended, as a reader wants to see it.
std::string DescribeEnd(const ProgramEnd& end);
// The program exited with this status and left the terminal's mode as it found it.
std::string EndingDiffers(PtySession& session, int status);

// The program's options for running in a directory, in a terminal of 80x25.
PtyOptions ProgramIn(const std::string& program, const std::string& directory);

// A text of n characters that shows where each character went: letters and digits in turn.
std::string PatternText(int n);
