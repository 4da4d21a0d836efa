// Every byte configure sends through a whole session on a pseudo-terminal, against the bytes
// kept in tests/session_bytes/: the form, Down, Enter on field 2, two letters typed, Backspace,
// Enter, Esc and y, each key sent once the screen shows what the one before led to. The kept
// bytes were recorded on amd64, so every other machine (armhf, arm64, i386, under the
// emulator) must send exactly what amd64 sends. VARNHOLT_RECORD_SESSION_BYTES=1 writes them
// anew instead of comparing (after a change to what the programs draw).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

struct SessionCase {
  const char* name;  // also the kept file's name
  const char* term;
  const char* locale;
  const BoxGlyphs* box;
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

const SessionCase SessionCases[] = {
    {"xterm_utf8", "xterm-256color", "C.UTF-8", &LineBox},
    {"xterm_line_drawing", "xterm-256color", "C", &LineBox},
    {"linux_ascii", "linux", "C", &AsciiBox},
    {"screen_ascii", "screen", "C", &AsciiBox},
};

const std::string Defaults = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";

std::string KeptFile(const SessionCase& c) { return std::string(SESSION_BYTES_DIR) + "/" + c.name + ".bytes"; }

class SessionBytes : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionBytes, AreThoseOfAmd64) {
  const SessionCase& c = GetParam();
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", Defaults);
  PtyOptions options = ProgramIn(CONFIGURE_BINARY, scratch.path);
  options.environment = {{"TERM", c.term}, {"LANG", c.locale}, {"LC_ALL", c.locale}};
  PtySession session;
  const BoxGlyphs& box = *c.box;
  std::array<std::string, 3> values = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
  ASSERT_TRUE(session.Start(options)) << session.Error();
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), values, 1, false, box); }));
  // Each key once the screen shows what the last one did and the program has sent all of it.
  const auto step = [&](const std::string& keys, const std::function<std::string()>& differences) {
    Settle(session);
    session.Send(keys);
    return Shows(session, differences);
  };
  const auto fieldShows = [&](const std::string& value) {
    return [&session, &box, value] { return FieldRowDiffers(session.Screen(), 2, value, true, box); };
  };
  ASSERT_TRUE(step("\x1b[B", [&] { return FormDiffers(session.Screen(), values, 2, false, box); }));
  ASSERT_TRUE(step("\r", [&] { return session.Screen().CursorVisible() ? "" : "no cursor for the edit\n"; }));
  ASSERT_TRUE(step("Q", fieldShows("FerrandelQ")));
  ASSERT_TRUE(step("z", fieldShows("FerrandelQz")));
  ASSERT_TRUE(step("\x7f", fieldShows("FerrandelQ")));
  values[1] = "FerrandelQ";
  ASSERT_TRUE(step("\r", [&] { return session.Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }));
  ASSERT_TRUE(step("\x1b", [&] { return FormDiffers(session.Screen(), values, 2, true, box); }));
  Settle(session);
  session.Send("y");
  ASSERT_EQ(EndingDiffers(session, 0), "");

  const std::string& sent = session.TerminalOutput();
  if (const char* record = std::getenv("VARNHOLT_RECORD_SESSION_BYTES"); record != nullptr && *record == '1') {
    std::ofstream(KeptFile(c), std::ios::binary) << sent;
    GTEST_SKIP() << "recorded " << sent.size() << " bytes in " << KeptFile(c);
  }
  const std::string kept = ReadBytes(KeptFile(c));
  ASSERT_FALSE(kept.empty()) << "no bytes kept in " << KeptFile(c);
  EXPECT_EQ(PrintableBytes(sent), PrintableBytes(kept));
}

INSTANTIATE_TEST_SUITE_P(WholeSession, SessionBytes, testing::ValuesIn(SessionCases),
                         [](const testing::TestParamInfo<SessionCase>& run) { return std::string(run.param.name); });

}  // namespace
