/*
 * Drives a program in a pseudo-terminal and compares the screen it draws, cell by cell, with the
 * expected form. The comparison functions return a text of differences, empty when everything
 * matches, and build it from CellDiffers. Shows repeats such a comparison until it comes back
 * empty or time runs out. StartConfigure, AppendToFirstValue and AskToSave each start the program
 * or send keys and then wait through Shows, while Settle waits until the program is idle.
 */
#include "program_screens.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "process_stat.h"
#include "utf8_text.h"

const char* const FormTitle = "Configuration for Varnholt";
const char* const FormUnderline = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
const char* const FormFooter = "      Varnholt Config - Quennick - Esc. To Exit & Save";
const char* const SaveQuestion = "Do you wish to Save & Exit? (Y/N) ->";
const std::array<std::string, 3> FieldLabels = {
    "Sysops Name                          : ",
    "BBS Name                             : ",
    "Path And Name To Dorinfo1.Def        : ",
};
const BoxGlyphs LineBox = {"┌", "─", "┐", "│", "└", "┘"};
const BoxGlyphs AsciiBox = {"+", "-", "+", "|", "+", "+"};

namespace {

// The terminal's colour indexes: the PC's blue (1) is the terminal's blue, index 4 (SGR 44);
// its light grey (7) the terminal's white (SGR 37/47); its white (15) the bright white (SGR 97).
constexpr int Black = 0, Blue = 4, LightGrey = 7, White = 15;

// Decodes UTF-8 without validating it. The lead byte tells how many bytes follow: "─" is E2 94 80,
// so extra is 2, the lead gives 2, and the next two bytes make it 0x94 and then 0x2500. A sequence
// cut off by the end of the text yields the bits read so far.
std::vector<uint32_t> CodePoints(std::string_view text) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    uint32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    points.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return points;
}

// AnyColour excuses the foreground only; blinking or another attribute makes a cell differ even
// when its character and colours match.
std::string CellDiffers(const VtermScreen& screen, int column, int row, uint32_t c, int foreground,
                        int background) {
  const uint32_t shown = screen.CharAt(column, row);
  const int fg = screen.ForegroundAt(column, row);
  const int bg = screen.BackgroundAt(column, row);
  const bool blink = screen.BlinkAt(column, row);
  const bool other = screen.OtherAttributesAt(column, row);
  if (shown == c && (foreground == AnyColour || fg == foreground) && bg == background && !blink && !other) return "";
  char line[160];
  std::snprintf(line, sizeof line, "cell %d,%d: expected '%s' fg %d bg %d, shown '%s' fg %d bg %d%s%s\n", column, row,
                EncodeUtf8(c).c_str(), foreground, background, EncodeUtf8(shown).c_str(), fg, bg, blink ? " blinking" : "",
                other ? " with other attributes" : "");
  return line;
}

// Counts code points, not bytes, and the callers take each as one screen cell.
size_t CharacterCount(std::string_view text) { return CodePoints(text).size(); }

// Long lists of differences say no more than their first lines.
std::string Brief(std::string differences) {
  size_t end = 0;
  // Leaves end at the twelfth newline, or at npos when there are fewer lines. A text that stops
  // exactly at that newline is returned whole, without the dots.
  for (int line = 0; line < 12 && end != std::string::npos; ++line) end = differences.find('\n', end + 1);
  if (end != std::string::npos && end + 1 < differences.size()) differences.resize(end + 1), differences += "...\n";
  return differences;
}

}  // namespace

std::string CellsDiffer(const VtermScreen& screen, int column, int row, std::string_view text, int foreground,
                        int background) {
  std::string differences;
  for (uint32_t c : CodePoints(text)) {
    // Tested before the cell is read, so text ending in the last column passes, and longer text is
    // reported once instead of for each character too many.
    if (column > screen.Columns()) return differences + "text runs past the row's end\n";
    // What colour a blank's foreground is cannot be seen.
    differences += CellDiffers(screen, column++, row, c, c == ' ' ? AnyColour : foreground, background);
  }
  return differences;
}

// Both columns are included; a first column beyond the last checks nothing.
std::string BlanksDiffer(const VtermScreen& screen, int row, int column, int lastColumn, int background) {
  std::string differences;
  for (; column <= lastColumn; ++column) differences += CellDiffers(screen, column, row, ' ', AnyColour, background);
  return differences;
}

std::string FieldRowDiffers(const VtermScreen& screen, int field, const std::string& value, bool marked,
                            const BoxGlyphs& box) {
  // Fields count from 1 and take rows 6 to 8, between the borders on rows 5 and 9.
  const int row = 5 + field;
  const int fg = marked ? Black : White;
  const int bg = marked ? LightGrey : Blue;
  std::string differences = CellsDiffer(screen, 1, row, box.vertical, White, Blue);
  differences += CellsDiffer(screen, 2, row, FieldLabels[static_cast<size_t>(field - 1)], fg, bg);
  // The label fills columns 2-40 and the value 41-79, which is 39 cells: a value of 8 characters
  // gets 31 blanks. The min keeps the unsigned subtraction from wrapping when a value is longer;
  // its extra characters are then compared with the border column.
  const std::string padding(39 - std::min<size_t>(39, CharacterCount(value)), ' ');
  differences += CellsDiffer(screen, 41, row, value + padding, fg, bg);
  differences += CellsDiffer(screen, 80, row, box.vertical, White, Blue);
  return differences;
}

// Checks columns 1-80 of rows 1-25, so leftovers between the texts count as differences too. The
// blanks start where each text stops: the title's 26 characters take columns 22-47, so its blanks
// begin at 48. Changing a text's length means changing the column beside it. A marked value
// outside 1-3 expects no field to be highlighted.
std::string FormDiffers(const VtermScreen& screen, const std::array<std::string, 3>& values, int marked,
                        bool question, const BoxGlyphs& box) {
  std::string horizontal;
  // Built by appending strings because a line glyph can be several bytes long; 78 of them and two
  // corners fill the 80 columns.
  for (int i = 0; i < 78; ++i) horizontal += box.horizontal;
  std::string d;
  d += BlanksDiffer(screen, 1, 1, 21, Black);
  d += CellsDiffer(screen, 22, 1, FormTitle, White, Black);
  d += BlanksDiffer(screen, 1, 48, 80, Black);
  d += BlanksDiffer(screen, 2, 1, 21, Black);
  d += CellsDiffer(screen, 22, 2, FormUnderline, White, Black);
  d += BlanksDiffer(screen, 2, 59, 80, Black);
  for (int row : {3, 4}) d += BlanksDiffer(screen, row, 1, 80, Black);
  d += CellsDiffer(screen, 1, 5, box.topLeft + horizontal + box.topRight, White, Blue);
  for (int field = 1; field <= 3; ++field)
    d += FieldRowDiffers(screen, field, values[static_cast<size_t>(field - 1)], field == marked, box);
  d += CellsDiffer(screen, 1, 9, box.bottomLeft + horizontal + box.bottomRight, White, Blue);
  for (int row = 10; row <= 24; ++row) {
    // Without the question this row must be blank, so a question shown too early or left behind is
    // a difference.
    if (row == 23 && question) {
      d += CellsDiffer(screen, 1, 23, SaveQuestion, White, Black);
      d += BlanksDiffer(screen, 23, 37, 80, Black);
    } else {
      d += BlanksDiffer(screen, row, 1, 80, Black);
    }
  }
  d += CellsDiffer(screen, 1, 25, FormFooter, White, Black);
  d += BlanksDiffer(screen, 25, 55, 80, Black);
  return Brief(d);
}

// Calls CellDiffers directly, so the foreground of the blanks is compared here as well, unless the
// caller passes AnyColour.
std::string ClearedScreenDiffers(const VtermScreen& screen, int foreground, int background) {
  std::string differences;
  for (int row = 1; row <= screen.Rows(); ++row)
    for (int column = 1; column <= screen.Columns(); ++column)
      differences += CellDiffers(screen, column, row, ' ', foreground, background);
  return Brief(differences);
}

testing::AssertionResult Shows(PtySession& session, const std::function<std::string()>& differences,
                               int milliseconds) {
  // Keeps the latest comparison, so that a failure tells what was still wrong when the time ran
  // out.
  std::string last;
  if (session.WaitUntil([&] { return (last = differences()).empty(); }, milliseconds))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << last << (session.Running() ? "" : "the program has ended\n")
                                     << "standard error: " << session.StandardError();
}

void Settle(PtySession& session) {
  const pid_t pid = session.Pid();
  if (ReadCalls(pid) < 0) {
    // Its /proc entries are closed to this process (it runs as another user): the keys
    // taken, then a while without output.
    session.WaitUntil([&] { return session.PendingInput() == 0; });
    // Ends at the first Pump that returns false, and after 25 turns even if output keeps coming.
    for (int turn = 0; turn < 25 && session.Pump(300); ++turn) {
    }
    return;
  }
  // In that order: once the keys are taken, an untimed wait seen is the one after them,
  // and what the program wrote before it is in the terminal by then.
  const bool settled = session.WaitUntil(
      [&] { return session.PendingInput() == 0 && WaitsForInputWithoutTimeLimit(pid) && !session.Pump(0); },
      SettleMilliseconds);
  // An ended program is not reported here, so a caller that needs it alive must check that itself.
  // ADD_FAILURE does not stop the test, which goes on after this function returns.
  if (!settled && session.Running())
    ADD_FAILURE() << "the program did not settle: " << session.PendingInput() << " bytes typed unread, "
                  << (WaitsForInputWithoutTimeLimit(pid) ? "output still coming" : "not waiting for a key");
}

testing::AssertionResult StartConfigure(PtySession& session, const PtyOptions& options,
                                        const std::array<std::string, 3>& values) {
  if (!session.Start(options)) return testing::AssertionFailure() << session.Error();
  // The cursor is looked at only once the form matches, so the message names the form's
  // differences first.
  return Shows(session, [&] {
    const std::string differences = FormDiffers(session.Screen(), values, 1);
    if (!differences.empty()) return differences;
    return session.Screen().CursorVisible() ? std::string("the cursor is shown while browsing\n") : "";
  });
}

testing::AssertionResult AppendToFirstValue(PtySession& session, std::array<std::string, 3>& values,
                                            const std::string& text) {
  // Changes the caller's array, which then serves as the expected values for the steps that
  // follow.
  values[0] += text;
  // The first return opens the marked field, which must be the first one, and the last return
  // closes it.
  session.Send("\r" + text + "\r");
  return Shows(session, [&] {
    const std::string differences = FormDiffers(session.Screen(), values, 1);
    if (!differences.empty()) return differences;
    return session.Screen().CursorVisible() ? std::string("the cursor is still shown after the edit\n") : "";
  });
}

testing::AssertionResult AskToSave(PtySession& session, const std::array<std::string, 3>& values) {
  // A lone Esc is taken only after the program's short wait for the rest of a sequence, so the
  // question may come late; Shows waits for it.
  session.Send("\x1b");
  return Shows(session, [&] { return FormDiffers(session.Screen(), values, 1, true); });
}

// Whether it ended is asked first, because the status and the signal mean something only after
// that.
std::string DescribeEnd(const ProgramEnd& end) {
  if (!end.ended) return "still running";
  if (end.exited) return "exit status " + std::to_string(end.status);
  return "killed by signal " + std::to_string(end.signal);
}

std::string EndingDiffers(PtySession& session, int status) {
  const ProgramEnd end = session.WaitForEnd();
  std::string differences;
  if (!end.ended || !end.exited || end.status != status)
    differences += "expected exit status " + std::to_string(status) + ", got " + DescribeEnd(end) + "\n";
  // Compared only after the end, since a running program may still hold the terminal in its own
  // mode. A wrong status does not skip this, so both problems can be reported together.
  if (end.ended) differences += ModeDifferences(session.ModeBefore(), session.ModeNow());
  return differences;
}

PtyOptions ProgramIn(const std::string& program, const std::string& directory) {
  PtyOptions options;
  options.program = program;
  options.workingDirectory = directory;
  return options;
}

// The text repeats after 62 symbols, so a lost or shifted character shows up in a comparison. The
// minus 1 leaves out the terminating null: for n = 64 the text ends in "89AB". Zero or a negative
// n gives an empty text.
std::string PatternText(int n) {
  static const char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(symbols[i % (sizeof symbols - 1)]);
  return text;
}
