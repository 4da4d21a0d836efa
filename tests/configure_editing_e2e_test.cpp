// The real configure program: editing a field in place (full and over-long values, typed
// blanks, Esc, the break key and Ctrl+C), Ctrl+L after another program wrote on the
// terminal, and the save question with every answer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "program_screens.h"
#include "program_waits.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
constexpr int Black = 0, Blue = 4, LightGrey = 7, White = 15;  // as the terminal numbers them

class ConfigureEditing : public testing::Test {
 protected:
  ScratchDirectory directory;
  PtySession session;
  VtermScreen& Screen() { return session.Screen(); }

  void Start(const std::array<std::string, 3>& values) {
    ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), values));
  }
  // The cursor shown at (column, row): the editor is waiting there.
  testing::AssertionResult EditingAt(int column, int row) {
    return Shows(session, [&] {
      if (Screen().CursorVisible() && Screen().CursorColumn() == column && Screen().CursorRow() == row) return "";
      return "the cursor is not shown at the place of editing\n";
    });
  }
  testing::AssertionResult Bells(int count) {
    return Shows(session, [&] { return Screen().Bells() == count ? "" : "bells: " + std::to_string(Screen().Bells()) + "\n"; });
  }
  // An Esc typed alone, taken as Esc, not as the start of a sequence with the keys typed next.
  void TypeEscAlone() { ASSERT_TRUE(TypeAndLetTheKeysBeTaken(session, "\x1b")); }
  // Esc, then the answer y, then a normal end.
  void SaveAndEnd(const std::string& expectedFile) {
    session.Send("\x1b");
    ASSERT_TRUE(session.WaitForText(23, SaveQuestion)) << session.RowText(23);
    session.Send("y");
    EXPECT_EQ(EndingDiffers(session, 0), "");
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), expectedFile);
  }
};

TEST_F(ConfigureEditing, AFullValueTakesOnlyBackspaceAndEnter) {
  const std::string full = PatternText(39);
  WriteBytes("tarnwick.cfg", full + "\r\nBBS\r\nPath\r\n");
  std::array<std::string, 3> values = {full, "BBS", "Path"};
  Start(values);
  session.Send("\r");
  ASSERT_TRUE(EditingAt(80, 6));
  session.Send("a");
  ASSERT_TRUE(Bells(1)) << "a typed key is refused with the tone";
  Settle(session);  // the tone over: a key typed during it would find its pause left out
  session.Send("\x1b[A");
  ASSERT_TRUE(Bells(3)) << "an extended key is refused twice";
  Settle(session);
  EXPECT_EQ(FormDiffers(Screen(), values, 1), "") << "nothing refused is drawn";
  EXPECT_EQ(Screen().CursorColumn(), 80);

  session.Send("\x7f");
  values[0] = full.substr(0, 38);
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), values, 1); }));
  ASSERT_TRUE(EditingAt(79, 6));
  session.Send("z");
  values[0] += "z";
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), values, 1); }));
  ASSERT_TRUE(EditingAt(80, 6));
  EXPECT_EQ(Screen().Bells(), 3) << "Backspace and an accepted key sound nothing";
  session.Send("\r");
  ASSERT_TRUE(Shows(session, [&] { return Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }));
  SaveAndEnd(values[0] + "\r\nBBS\r\nPath\r\n");
}

// Values of 45 and 230 characters read from the file, in fields 2 and 3.
class LongValues : public ConfigureEditing {
 protected:
  const std::string long45 = PatternText(45);
  const std::string long230 = PatternText(230);
  std::string file;

  void SetUp() override {
    file = "Sysop\r\n" + long45 + "\r\n" + long230 + "\r\n";
    WriteBytes("tarnwick.cfg", file);
    ASSERT_TRUE(session.Start(ProgramIn(Configure, directory.path))) << session.Error();
    // Each value drawn in full from column 41, over the box's edge and onto the rows below.
    ASSERT_TRUE(Shows(session, [&] {
      return FieldRowDiffers(Screen(), 1, "Sysop", true) + ValueDiffers(long45, 7, White, Blue) +
             ValueDiffers(long230, 8, White, Blue) + CellsDiffer(Screen(), 1, 25, FormFooter, White, Black);
    }));
  }

  // A value drawn from column 41 of the row, as far as it goes, and nothing after it.
  std::string ValueDiffers(const std::string& value, int row, int foreground, int background) {
    std::string differences = CellsDiffer(Screen(), 41, row, value.substr(0, 40), foreground, background);
    for (size_t from = 40; from < value.size(); from += 80)
      differences += CellsDiffer(Screen(), 1, ++row, value.substr(from, 80), foreground, background);
    return differences;
  }
};

TEST_F(LongValues, AreDrawnInFullWithNoBlanksAfterThem) {
  // The rest of the last row the 230 characters reach keeps the cleared screen.
  EXPECT_EQ(BlanksDiffer(Screen(), 11, 31, 80, Black), "");
  // Field 3's label is drawn over by the end of value 2.
  EXPECT_EQ(CellsDiffer(Screen(), 6, 8, FieldLabels[2].substr(4), White, Blue), "");
  EXPECT_EQ(FieldRowDiffers(Screen(), 1, "Sysop", true), "");
}

TEST_F(LongValues, At45CharactersEnterLeavesTheCursorWhereTheValueEnded) {
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] {
    return CellsDiffer(Screen(), 2, 7, FieldLabels[1], Black, LightGrey) + ValueDiffers(long45, 7, Black, LightGrey) +
           FieldRowDiffers(Screen(), 1, "Sysop", false);
  }));
  // Column 86 is off the screen: the cursor stays after the value's last character.
  session.Send("\r");
  ASSERT_TRUE(EditingAt(6, 8));
  session.Send("a");
  ASSERT_TRUE(Bells(1));
  Settle(session);
  EXPECT_EQ(CellsDiffer(Screen(), 6, 8, " ", White, Blue), "") << "nothing refused is drawn";
  EXPECT_EQ(Screen().CursorColumn(), 6);
  session.Send("\r");
  SaveAndEnd(file);
}

TEST_F(LongValues, At230CharactersTheCursorColumnWrapsTo15) {
  session.Send("\x1b[F");
  ASSERT_TRUE(Shows(session, [&] {
    return CellsDiffer(Screen(), 2, 8, FieldLabels[2], Black, LightGrey) + ValueDiffers(long230, 8, Black, LightGrey);
  }));
  // 41 + 230 taken as a byte is 15.
  session.Send("\r");
  ASSERT_TRUE(EditingAt(15, 8));
  session.Send("a");
  ASSERT_TRUE(Bells(1));
  Settle(session);
  EXPECT_EQ(ValueDiffers(long230, 8, Black, LightGrey), "");
  EXPECT_EQ(Screen().CursorColumn(), 15);
  session.Send("\r");
  SaveAndEnd(file);  // written back unchanged, all 230 characters
}

TEST_F(ConfigureEditing, BlanksTypedAtTheEndAreShownButNotStored) {
  WriteBytes("tarnwick.cfg", "Sysop  \r\nBBS  \r\nPath\r\n");
  Start({"Sysop  ", "BBS  ", "Path"});
  session.Send("\r");
  ASSERT_TRUE(EditingAt(48, 6));
  session.Send("  ");
  ASSERT_TRUE(EditingAt(50, 6)) << "the blanks are drawn";
  session.Send("\r");
  ASSERT_TRUE(Shows(session, [&] { return Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }));
  // Only the edited value goes through the trim.
  SaveAndEnd("Sysop\r\nBBS  \r\nPath\r\n");
}

TEST_F(ConfigureEditing, EscInsideTheEditorIsIgnored) {
  Start(DefaultValues);
  session.Send("\r");
  ASSERT_TRUE(EditingAt(56, 6));
  TypeEscAlone();
  session.Send("q");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), {"System Operatorq", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"}, 1); }));
  EXPECT_TRUE(Screen().CursorVisible()) << "still editing";
  EXPECT_EQ(Screen().Bells(), 0) << "Esc sounds nothing";
  session.Send("\r");
  SaveAndEnd("System Operatorq\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n");
}

TEST_F(ConfigureEditing, TheBreakKeyAndCtrlCNeverEndIt) {
  Start(DefaultValues);
  // In the form they do nothing.
  session.Send("\x1c\x03\x1c\x03");
  Settle(session);
  ASSERT_TRUE(session.Running());
  EXPECT_EQ(FormDiffers(Screen(), DefaultValues, 1), "");
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 2); }));
  // In the editor each is the character 3, drawn as its glyph.
  session.Send("\r\x1c\x03");
  const std::array<std::string, 3> edited = {"System Operator", "Ferrandel♥♥", "C:\\Ra\\Dorinfo1.Def"};
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), edited, 2); }));
  ASSERT_TRUE(EditingAt(52, 7));
  session.Send("\r");
  ASSERT_TRUE(Shows(session, [&] { return Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }));
  EXPECT_EQ(Screen().Bells(), 0);
  SaveAndEnd("System Operator\r\nFerrandel\x03\x03\r\nC:\\Ra\\Dorinfo1.Def\r\n");
}

TEST_F(ConfigureEditing, CtrlLDrawsTheFormAgainAfterAnotherProgramWroteOnIt) {
  Start(DefaultValues);
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 2); }));
  // A message from elsewhere: its own colours left set, the cursor moved and shown.
  session.ShowOnScreen("\x1b[3;1H\x1b[41;33mBroadcast message from root\r\n\x1b[2K\x1b[7;30Hjunk\x1b[12;1H\x1b[J\x1b[?25h");
  ASSERT_NE(FormDiffers(Screen(), DefaultValues, 2), "");
  session.Send("\x0c");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 2); }));
  EXPECT_TRUE(Shows(session, [&] { return Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }))
      << "the cursor is hidden again";
  // The form's state is unchanged: Down goes on from field 2.
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 3); }));
}

// Answers at the save question, after field 1 was edited, from a file just made with the
// defaults: whether the edit is saved.
struct AnswerCase {
  const char* name;
  std::string keys;
  bool saved;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AnswerToTheQuestion : public ConfigureEditing, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerToTheQuestion, TheAnswerDecidesTheFile) {
  std::array<std::string, 3> values = DefaultValues;
  Start(values);
  ASSERT_TRUE(AppendToFirstValue(session, values, "!"));
  ASSERT_TRUE(AskToSave(session, values));
  session.Send(GetParam().keys);
  EXPECT_EQ(EndingDiffers(session, 0), "");
  const std::string edited = "System Operator!\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), GetParam().saved ? edited : DefaultFile);
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
  // The last clear gives the screen back in the terminal's own colours.
  EXPECT_EQ(ClearedScreenDiffers(Screen(), DefaultColour, DefaultColour), "");
  EXPECT_TRUE(Screen().CursorVisible());
}

const AnswerCase AnswerCases[] = {
    {"LowerY", "y", true},
    {"UpperY", "Y", true},
    {"LowerN", "n", false},
    {"UpperN", "N", false},
    // Extended codes are compared too: Shift+F6 is 89 (Y), Alt+2 is 121 (y), Alt+F7 is 110 (n).
    {"ShiftF6IsY", "\x1b[17;2~", true},
    {"Alt2IsY", "\x1b" "2", true},
    {"AltF7IsN", "\x1b[18;3~", false},
};
INSTANTIATE_TEST_SUITE_P(Configure, AnswerToTheQuestion, testing::ValuesIn(AnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

TEST_F(ConfigureEditing, OtherKeysAtTheQuestionAreIgnored) {
  std::array<std::string, 3> values = DefaultValues;
  Start(values);
  ASSERT_TRUE(AppendToFirstValue(session, values, "!"));
  ASSERT_TRUE(AskToSave(session, values));
  TypeEscAlone();
  // Up is 0 then 72 (H), Ctrl+F6 is 0 then 99 (c), Alt+N is 0 then 49.
  session.Send("x\r\x03\x1c\t\x7f q\x1b[A\x1b[17;5~\x1bn");
  Settle(session);
  EXPECT_TRUE(session.Running()) << "still at the question";
  EXPECT_EQ(FormDiffers(Screen(), values, 1, true), "") << "nothing is echoed";
  EXPECT_EQ(Screen().CursorColumn(), 37);
  EXPECT_EQ(Screen().CursorRow(), 23);
  EXPECT_EQ(Screen().Bells(), 0);
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), DefaultFile) << "none of them was taken as y";
}

}  // namespace
