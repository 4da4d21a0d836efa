// The command lines the README and the manual pages show, each with what they say it
// prints, run as shown: every session of "$ " lines (the README's sh blocks, the pages as
// groff shows them to a reader, where a long line is broken and its rest indented) is run
// in a directory laid out as its text says, under the installed commands' names, and
// each command's output (standard output and error together, as on a terminal) must be
// what the text shows after it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_output.h"
#include "emulator.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const std::string Source = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));

struct Step {
  std::string command;
  std::string output;  // each line with its line end
};
struct Session {
  std::string where;  // the document and the first command, for messages
  std::vector<Step> steps;
};

// The sessions in a text: runs of lines that begin with "$ " after the same indent, each
// followed by its output; a line indented further continues the one before it.
std::vector<Session> SessionsIn(const std::string& document, const std::string& text) {
  std::vector<Session> sessions;
  Session current;
  size_t indent = 0;
  std::string* last = nullptr;
  auto close = [&] {
    if (!current.steps.empty()) sessions.push_back(current);
    current = Session{};
    last = nullptr;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.rfind("```", 0) == 0) {
      close();
      continue;
    }
    if (line.compare(first, 2, "$ ") == 0 && (current.steps.empty() || first == indent)) {
      indent = first;
      if (current.steps.empty()) current.where = document + ": " + line.substr(first);
      current.steps.push_back({line.substr(first + 2), ""});
      last = nullptr;
    } else if (!current.steps.empty() && first > indent && last != nullptr) {
      last->insert(last->size() - 1, " " + line.substr(first));
    } else if (!current.steps.empty() && first == indent) {
      current.steps.back().output += line.substr(first) + "\n";
      last = &current.steps.back().output;
    } else {
      close();
    }
  }
  close();
  return sessions;
}

// A manual page as groff shows it to a reader: plain characters, paragraphs on one line.
std::string RenderedPage(const std::string& page) {
  return CommandOutput("groff -man -Tutf8 -P-cbou -rLL=2000n -rHY=0 '" + page +
                       "' 2>/dev/null | sed 's/\\xe2\\x80\\x90/-/g; s/\\xe2\\x88\\x92/-/g'");
}

// What each session's text says the directory holds, by its first command.
const std::map<std::string, std::function<void()>> LayOuts = {
    {"varnholt-configure --check", [] { WriteBytes("tarnwick.cfg", "Ann\nThe Owl\nC:\\DOOR\n"); }},
    {"varnholt-configure -C /srv/bbs/door --set sysop=\"Ann Smith\" --set bbs=\"The Night Owl\"",
     [] {
       std::filesystem::create_directories("srv/bbs/door");
       WriteBytes("srv/bbs/door/baseball.dat", "old season");
     }},
    {"varnholt-upgrade --dry-run", [] { WriteBytes("baseball.dat", "old season"); }},
    {"varnholt-configure --get sysop", [] { ASSERT_EQ(mkdir("TARNWICK.CFG", 0755), 0); }},
};

// The commands under their installed names, on PATH, in a folder of the test's own.
struct InstalledNames {
  std::string bin;
  explicit InstalledNames(const std::string& folder) : bin(folder + "/bin") {
    std::filesystem::create_directories(folder + "/real");
    std::filesystem::create_directories(bin);
    for (const auto& [name, program] : {std::pair<std::string, std::string>{"varnholt-configure", CONFIGURE_BINARY},
                                        {"varnholt-upgrade", UPGRADE_BINARY}}) {
      const std::string real = folder + "/real/" + name;
      EXPECT_EQ(symlink(program.c_str(), real.c_str()), 0);
      WriteBytes(bin + "/" + name, "#!/bin/sh\nexec " + ShellCommandFor(real) + "\"$@\"\n", 0755);
    }
  }
};

// Runs the session's commands in one shell, in the current directory; each command's
// output, its CR LF taken as a terminal shows it.
std::vector<std::string> RunSession(const Session& session, const std::string& bin, const std::string& directory) {
  std::string script = "status=0\n";
  for (const Step& step : session.steps) {
    std::string command = step.command;
    // The game's directory of the example, below the session's own.
    for (size_t at; (at = command.find(" /srv/")) != std::string::npos;) command.erase(at + 1, 1);
    script += "printf '\\036\\n'; (exit $status); " + command + " 2>&1; status=$?\n";
  }
  WriteBytes(directory + "/../session.sh", script);
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {directory + "/../session.sh"};
  options.workingDirectory = directory;
  options.controllingTerminal = false;
  const std::string path = bin + ":/usr/bin:/bin";
  options.environment = {{"PATH", path.c_str()}};
  PtySession shell;
  std::vector<std::string> outputs;
  if (!shell.Start(options)) {
    ADD_FAILURE() << shell.Error();
    return outputs;
  }
  const ProgramEnd end = shell.WaitForEnd();
  EXPECT_TRUE(end.exited) << session.where;
  std::string out = shell.StandardOutput();
  for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
  for (size_t at = out.find("\036\n"); at != std::string::npos;) {
    const size_t next = out.find("\036\n", at + 2);
    outputs.push_back(out.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
    at = next;
  }
  return outputs;
}

TEST(DocumentedCommands, PrintWhatTheDocumentsSay) {
  std::vector<Session> sessions = SessionsIn("README.md", ReadBytes(Source + "/README.md"));
  const bool groff = !CommandOutput("command -v groff").empty();
  for (const char* page : {"varnholt-configure.1", "varnholt-upgrade.1"}) {
    if (!groff) continue;
    const std::vector<Session> more = SessionsIn(page, RenderedPage(Source + "/man/" + page));
    EXPECT_FALSE(more.empty()) << page << " shows no session";
    sessions.insert(sessions.end(), more.begin(), more.end());
  }
  ASSERT_GE(sessions.size(), 4u) << "the README's sessions were not found";
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.where);
    const auto layOut = LayOuts.find(session.steps.front().command);
    ASSERT_NE(layOut, LayOuts.end()) << "a session this test does not know how to lay out";
    ScratchDirectory scratch;
    const InstalledNames names(scratch.path);
    ASSERT_EQ(mkdir("here", 0755), 0);
    ASSERT_EQ(chdir("here"), 0);
    layOut->second();
    const std::vector<std::string> outputs = RunSession(session, names.bin, scratch.path + "/here");
    ASSERT_EQ(outputs.size(), session.steps.size());
    for (size_t i = 0; i < outputs.size(); ++i)
      EXPECT_EQ(outputs[i], session.steps[i].output) << "$ " << session.steps[i].command;
  }
  if (!groff) GTEST_SKIP() << "groff is not installed: the manual pages' sessions were not run";
}

}  // namespace
