// The real programs tried as a hostile local user would: real users (setpriv), real files.
// A link swapped into the middle of a followed link's path, two saves at once, a FIFO in
// the file's place, a run under a file-size limit or into a closed pipe, and a huge file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command_output.h"
#include "privileged_setups.h"
#include "program_screens.h"
#include "emulator.h"
#include "pty_session.h"
#include "restricted_runs.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string UpgradeProgram = UPGRADE_BINARY;
const std::string GameFile = "Game Sysop\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n";
const std::string Secret = "Root Only Sysop\r\nRoot BBS\r\nC:\\ROOT\r\n";
constexpr uid_t Daemon = 1;  // the user and group daemon

// An option and its number, appended rather than joined with operator+, over which g++ 12
// warns falsely for 32-bit targets (-Wrestrict).
std::string NumberOption(const char* option, unsigned number) {
  return std::string(option).append(std::to_string(number));
}

// nobody, with the group daemon as its only other group.
std::vector<std::string> AsDaemonMember() {
  return {"setpriv", NumberOption("--reuid=", Nobody), NumberOption("--regid=", Nobody),
          NumberOption("--groups=", Daemon), "--"};
}

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

void MakeFolder(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

void MakeLink(const std::string& text, const std::string& path, uid_t owner) {
  ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
}

class HostileUser : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "files of other users, and runs as them, need root";
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
  }
  ScratchDirectory scratch;
};

// ---- A link swapped into the middle of a followed link's path -------------------------

enum class Mode { Get, Set, Form, Upgrade };

struct MiddleSwap {
  const char* name;
  Mode mode;
  bool sticky;    // a /tmp-like directory (root's, 1777) instead of a group-writable one
  bool absolute;  // the trusted link's text is an absolute path
};
void PrintTo(const MiddleSwap& c, std::ostream* out) { *out << c.name; }

class MiddleOfThePath : public HostileUser, public testing::WithParamInterface<MiddleSwap> {};

// In "game" the directory's owner (daemon; root in the sticky one) has a link to a file
// in "game/conf"; another user renames "conf" away and puts a link of theirs to root's
// private directory in its place.  Root's run then reads, writes and removes nothing there.
TEST_P(MiddleOfThePath, NothingOutsideIsTouched) {
  const MiddleSwap& c = GetParam();
  const std::string file = c.mode == Mode::Upgrade ? "baseball.dat" : "tarnwick.cfg";
  MakeFolder("private", 0, 0, 0700);
  WriteBytes("private/" + file, Secret, 0600);
  WriteBytes("private/." + file + ".leftover", "", 0600);  // what a cleanup would take
  const uid_t owner = c.sticky ? 0 : Daemon;
  MakeFolder("game", owner, Daemon, c.sticky ? 01777 : 0775);
  // In the sticky directory the folder the link passes through is the other user's.
  MakeFolder("game/conf", c.sticky ? Nobody : Daemon, Daemon, 0755);
  WriteBytes("game/conf/" + file, GameFile, 0644);
  const std::string text = (c.absolute ? scratch.path + "/game/" : std::string()) + "conf/" + file;
  MakeLink(text, "game/" + file, owner);

  std::string swap = "cd " + Quoted(scratch.path + "/game") + " &&";
  for (const std::string& word : c.sticky ? UnprivilegedRun().prefix : AsDaemonMember()) swap += " " + word;
  swap += " sh -c " + Quoted("mv conf conf.away && ln -s " + scratch.path + "/private conf");
  ASSERT_EQ(RunShell(swap).status, 0);
  const DirectorySnapshot hidden = SnapshotDirectory("private");
  const DirectorySnapshot game = SnapshotDirectory("game");

  const std::string in = " -C " + Quoted(scratch.path + "/game");
  if (c.mode == Mode::Form) {
    PtySession session;
    ASSERT_TRUE(session.Start(ProgramIn(Configure, scratch.path + "/game"))) << session.Error();
    EXPECT_EQ(EndingDiffers(session, 5), "");
    EXPECT_EQ(session.StandardOutput().find("Root"), std::string::npos) << session.StandardOutput();
  } else {
    const std::string command = c.mode == Mode::Get   ? ShellCommandFor(Configure) + in + " --get sysop"
                                : c.mode == Mode::Set ? ShellCommandFor(Configure) + in + " --set bbs=Mallory"
                                                      : ShellCommandFor(UpgradeProgram) + in + " --yes";
    const ShellRun run = RunShell(command);
    EXPECT_EQ(run.status, 5) << run.out << run.err;
    EXPECT_EQ(run.out.find("Root"), std::string::npos) << run.out;
  }
  EXPECT_EQ(SnapshotDirectory("private"), hidden) << Describe(SnapshotDirectory("private"));
  EXPECT_EQ(SnapshotDirectory("game"), game) << Describe(SnapshotDirectory("game"));
}

const MiddleSwap MiddleSwaps[] = {
    {"GetGroupWritableRelative", Mode::Get, false, false},
    {"GetGroupWritableAbsolute", Mode::Get, false, true},
    {"GetStickyAbsolute", Mode::Get, true, true},
    {"SetGroupWritableRelative", Mode::Set, false, false},
    {"SetStickyAbsolute", Mode::Set, true, true},
    {"FormGroupWritableRelative", Mode::Form, false, false},
    {"FormStickyAbsolute", Mode::Form, true, true},
    {"UpgradeGroupWritableRelative", Mode::Upgrade, false, false},
    {"UpgradeStickyAbsolute", Mode::Upgrade, true, true},
};
INSTANTIATE_TEST_SUITE_P(Attacks, MiddleOfThePath, testing::ValuesIn(MiddleSwaps),
                         [](const testing::TestParamInfo<MiddleSwap>& row) { return row.param.name; });

// ---- Two saves at once -----------------------------------------------------------------

// Starts each command line at the same moment (all wait on one pipe that is then closed)
// and waits for all; their exit statuses.
std::vector<int> RunTogether(const std::vector<std::vector<std::string>>& commands) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  std::vector<pid_t> children;
  for (const std::vector<std::string>& words : commands) {
    const pid_t child = fork();
    if (child == 0) {
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0) {
      }
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      std::vector<char*> argv;
      for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);
  std::vector<int> statuses;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return statuses;
}

struct SavesAtOnce {
  const char* name;
  bool groupMembers;  // a root:daemon 0660 file in root's directory, saved by two members
  bool sameField;     // else two different fields, both of which must be taken
};
void PrintTo(const SavesAtOnce& c, std::ostream* out) { *out << c.name; }

class TwoSavesAtOnce : public HostileUser, public testing::WithParamInterface<SavesAtOnce> {};

// Both written in place (a second hard link; a file whose directory the members may not
// write): each result is one whole configuration, and two different fields both land.
TEST_P(TwoSavesAtOnce, LeaveOneWholeConfiguration) {
  const SavesAtOnce& c = GetParam();
  constexpr int Pairs = 150;
  MakeFolder("game", 0, Daemon, 0755);
  const std::string file = scratch.path + "/game/tarnwick.cfg";
  std::vector<std::string> prefix;
  std::string program = Configure;
  std::unique_ptr<ProgramCopy> copy;
  if (c.groupMembers) {
    copy = std::make_unique<ProgramCopy>(Configure);
    program = copy->path;
    prefix = AsDaemonMember();
  }
  for (int pair = 0; pair < Pairs; ++pair) {
    WriteBytes(file, "Initial\r\nInitial\r\nC:\\INITIAL\r\n", 0660);
    ASSERT_EQ(chown(file.c_str(), 0, Daemon), 0);
    if (!c.groupMembers) {
      ASSERT_EQ(link(file.c_str(), (file + ".2").c_str()), 0);
    }
    const std::string longer = "MalloryLongerValue" + std::to_string(pair);
    std::vector<std::vector<std::string>> commands(2, prefix);
    for (std::vector<std::string>& command : commands) {
      const std::vector<std::string> run = CommandFor(program);
      command.insert(command.end(), run.begin(), run.end());
    }
    commands[0].insert(commands[0].end(), {"-C", scratch.path + "/game", "--set", "sysop=" + longer});
    commands[1].insert(commands[1].end(),
                       {"-C", scratch.path + "/game", "--set", std::string(c.sameField ? "sysop" : "bbs") + "=Ann"});
    ASSERT_EQ(RunTogether(commands), (std::vector<int>{0, 0})) << "pair " << pair;
    const std::string result = ReadBytes(file);
    const std::string both = longer + "\r\nAnn\r\nC:\\INITIAL\r\n";
    const std::string first = longer + "\r\nInitial\r\nC:\\INITIAL\r\n";
    const std::string second = "Ann\r\nInitial\r\nC:\\INITIAL\r\n";
    if (c.sameField) {
      ASSERT_TRUE(result == first || result == second) << "pair " << pair << ": " << result;
    } else {
      ASSERT_EQ(result, both) << "pair " << pair;
    }
    if (!c.groupMembers) {
      ASSERT_EQ(unlink((file + ".2").c_str()), 0);
    }
    const DirectorySnapshot after = SnapshotDirectory("game");
    ASSERT_EQ(after.size(), 1u) << "nothing left beside the file: " << Describe(after);
  }
}

const SavesAtOnce SavesAtOnceCases[] = {
    {"HardLinkedSameField", false, true},
    {"HardLinkedDifferentFields", false, false},
    {"GroupMembersSameField", true, true},
    {"GroupMembersDifferentFields", true, false},
};
INSTANTIATE_TEST_SUITE_P(InPlace, TwoSavesAtOnce, testing::ValuesIn(SavesAtOnceCases),
                         [](const testing::TestParamInfo<SavesAtOnce>& row) { return row.param.name; });

// Another save in place that holds the file (here the test, through its own lock) keeps
// a save in place out: it gives up after its wait with status 5, and the file is as it was.
TEST_F(HostileUser, ASaveInPlaceHeldOffGivesUpWhole) {
  WriteBytes("tarnwick.cfg", GameFile, 0644);
  ASSERT_EQ(link("tarnwick.cfg", "second.cfg"), 0);
  const int held = open("tarnwick.cfg", O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const ShellRun run = RunShell(ShellCommandFor(Configure) + " --set sysop=Ann");
  close(held);
  EXPECT_EQ(run.status, 5);
  EXPECT_NE(run.err.find("another run is saving the file (error 5)"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), GameFile);
  EXPECT_EQ(SnapshotDirectory().size(), 2u) << Describe(SnapshotDirectory());
}

// ---- A FIFO in the file's place ----------------------------------------------------------

enum class Writer { None, Silent, Talking };
struct FifoCase {
  const char* name;
  Writer writer;
};
void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.name; }

class FifoInPlace : public HostileUser, public testing::WithParamInterface<FifoCase> {};

TEST_P(FifoInPlace, IsRefusedUnread) {
  ASSERT_EQ(mkfifo("tarnwick.cfg", 0666), 0);
  int writer = -1;
  // Opened for reading and writing, the FIFO has a writer without waiting for a reader.
  if (GetParam().writer != Writer::None) writer = open("tarnwick.cfg", O_RDWR | O_NONBLOCK);
  if (GetParam().writer == Writer::Talking) {
    ASSERT_EQ(write(writer, "EVIL SYSOP\r\n", 12), 12);
  }
  // A program that waited on the FIFO would be ended by the guard, never passing.
  const ShellRun run = RunShell("timeout -s KILL 60 " + ShellCommandFor(Configure) + " --get sysop");
  if (writer >= 0) close(writer);
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out.find("EVIL"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("is a FIFO, not an ordinary file (error 5)"), std::string::npos) << run.err;
}

const FifoCase FifoCases[] = {{"NoWriter", Writer::None}, {"SilentWriter", Writer::Silent},
                              {"TalkingWriter", Writer::Talking}};
INSTANTIATE_TEST_SUITE_P(Get, FifoInPlace, testing::ValuesIn(FifoCases),
                         [](const testing::TestParamInfo<FifoCase>& row) { return row.param.name; });

// ---- Signals that are not keys -------------------------------------------------------------

TEST_F(HostileUser, AFileSizeLimitIsADiskFull) {
  WriteBytes("tarnwick.cfg", GameFile, 0644);
  const DirectorySnapshot before = SnapshotDirectory();
  // What the shell prints goes through a pipe to a program outside the limit.
  const ShellRun run = RunShell("(ulimit -f 0; " + ShellCommandFor(Configure) + " --set sysop=Ann 2>&1; echo status $?) | cat");
  EXPECT_NE(run.out.find("Runtime error 101 at "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(error 101)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("status 101\n"), std::string::npos) << run.out;
  EXPECT_EQ(SnapshotDirectory(), before) << "nothing beside the file: " << Describe(SnapshotDirectory());
}

TEST_F(HostileUser, AClosedPipeIsAWriteError) {
  WriteBytes("tarnwick.cfg", GameFile, 0644);
  for (const char* option : {"--get=sysop", "--help", "--version"}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);  // the reader has gone
    const pid_t child = fork();
    if (child == 0) {
      dup2(ends[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      std::vector<std::string> words = CommandFor(Configure);
      words.push_back(option);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << option << ": not killed, and no success";
  }
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), GameFile);
}

// ---- A huge file -----------------------------------------------------------------------------

TEST_F(HostileUser, AHugeFileIsReadAndSignalsStillAct) {
  // On a tmpfs, whose holes read as the zero page: no gigabytes of page cache for a test.
  if (const std::string why = WhyMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  TmpfsMount mount("huge");
  const std::string file = mount.path + "/tarnwick.cfg";
  WriteBytes(file, "", 0644);
  // --get answers on a 2 GiB file of zeros with no line end: the first 255 characters.
  ASSERT_EQ(truncate(file.c_str(), 2LL << 30), 0);
  const ShellRun run = RunShell(ShellCommandFor(Configure) + " -C " + Quoted(mount.path) + " --get sysop | wc -c");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "256\n") << "255 characters and the line end";

  // The form on a far larger one: a SIGTERM while it is read ends it, nothing drawn.
  ASSERT_EQ(truncate(file.c_str(), 1LL << 40), 0);
  PtySession session;
  ASSERT_TRUE(session.Start(ProgramIn(Configure, mount.path))) << session.Error();
  const std::string position = "/proc/" + std::to_string(session.Pid()) + "/fdinfo/";
  // Reading has begun once the descriptor open on the file stands past the start (only
  // that one: the child may hold others it was given, as ctest's own log).
  const std::string descriptors = "/proc/" + std::to_string(session.Pid()) + "/fd/";
  ASSERT_TRUE(session.WaitUntil([&] {
    for (int fd = 3; fd < 64; ++fd) {
      char target[4096];
      const ssize_t length = readlink((descriptors + std::to_string(fd)).c_str(), target, sizeof target - 1);
      const std::string opened(target, static_cast<size_t>(length > 0 ? length : 0));
      if (opened.size() < 13 || opened.compare(opened.size() - 13, 13, "/tarnwick.cfg") != 0) continue;
      const std::string info = ReadBytes(position + std::to_string(fd));
      if (info.rfind("pos:\t", 0) == 0 && info.compare(0, 7, "pos:\t0\n") != 0) return true;
    }
    return false;
  }));
  session.Signal(SIGTERM);
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.ended && !end.exited && end.signal == SIGTERM) << DescribeEnd(end);
  EXPECT_EQ(session.TerminalOutput().find("Configuration"), std::string::npos) << "no form drawn";
}

}  // namespace
