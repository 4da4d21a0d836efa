// The real programs against what other runs and other users do to the files at the worst
// moment: each program is stopped (strace's injected SIGSTOP) right after a chosen
// system call, the files are changed while it stands there, and it goes on.  Every run
// hits the window.  Then the attacks that need no race: limits, full disks, a shared
// directory, a file that blocks when read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "config_texts.h"
#include "emulator.h"
#include "privileged_setups.h"
#include "process_stat.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "traced_stop.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;
const std::string GameFile = "Game Sysop\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n";
const std::string Secret = "Root Only Sysop\r\nRoot BBS\r\nC:\\ROOT\r\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }



// The calls that open the file by its name in the directory (strace's -P takes the name
// as the program spells it to openat), for strace's -P.
std::vector<std::string> OpensOf(const std::string& name) { return {"-P", name, "-e", "trace=openat"}; }

// A stop right after the call that comes just before the first open of the file that
// matches: between the walk to the file and that open.
std::vector<std::string> StopBeforeOpen(const std::vector<std::string>& command, const std::string& file,
                                        const std::function<bool(const std::string&)>& open) {
  const int before = CallsBefore(OpensOf(file), command, ".", open);
  if (before <= 0) return {};
  std::vector<std::string> options = OpensOf(file);
  options.insert(options.end(), {"-e", "inject=openat:signal=SIGSTOP:when=" + std::to_string(before)});
  return options;
}

bool OpensToRead(const std::string& line) { return Contains(line, "O_RDONLY") && !Contains(line, "O_PATH"); }
bool OpensToWrite(const std::string& line) { return Contains(line, "O_RDWR") || Contains(line, "O_WRONLY"); }

// Puts an entry made under a fresh name in place of tarnwick.cfg, as rename(2) does.
void SwapIn(const std::function<void(const char*)>& make) {
  make("swap");
  ASSERT_EQ(rename("swap", "tarnwick.cfg"), 0);
}

void MakeSocket(const char* name) {
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, name);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(listener);
}

// ---- A stop between two calls, a change, the rest of the run -----------------------------

struct StoppedRun {
  const char* name;
  void (*setUp)();
  std::vector<std::string> (*command)();
  std::vector<std::string> (*stopAt)(const std::vector<std::string>& command);
  void (*whileStopped)(TracedStop& run);
  int status;         // the program's; 128 + a signal that ended it
  const char* words;  // on standard error ("": nothing there)
  void (*check)();
};
void PrintTo(const StoppedRun& row, std::ostream* out) { *out << row.name; }

const StoppedRun StoppedRuns[] = {
    // The link's directory is gone for a moment while --set looks for the file; back when
    // it decides: the file there is read and kept, never the defaults written over it.
    {"DefaultsNeverOverAFileThatCameBack",
     [] {
       ASSERT_EQ(mkdir("conf", 0755), 0);
       WriteBytes("conf/tarnwick.cfg", GameFile);
       ASSERT_EQ(symlink("conf/tarnwick.cfg", "tarnwick.cfg"), 0);
       ASSERT_EQ(rename("conf", "conf.away"), 0);
     },
     [] { return std::vector<std::string>{Configure, "--set", "bbs=New BBS"}; },
     [](const std::vector<std::string>&) {
       return std::vector<std::string>{"-e", "trace=getdents64", "-e", "inject=getdents64:signal=SIGSTOP:when=2"};
     },
     [](TracedStop&) { ASSERT_EQ(rename("conf.away", "conf"), 0); }, 0, "",
     [] { EXPECT_EQ(ReadBytes("conf/tarnwick.cfg"), "Game Sysop\r\nNew BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n"); }},
    // A trusted-looking link renamed over the file after the walk: the open refuses it.
    {"ALinkRenamedOverBetweenTheWalkAndTheOpen",
     [] {
       WriteBytes("tarnwick.cfg", GameFile);
       ASSERT_EQ(mkdir("private", 0700), 0);
       WriteBytes("private/secret.cfg", Secret, 0600);
     },
     [] { return std::vector<std::string>{Configure, "--get", "sysop"}; },
     [](const std::vector<std::string>& command) { return StopBeforeOpen(command, "tarnwick.cfg", OpensToRead); },
     [](TracedStop&) {
       SwapIn([](const char* name) { ASSERT_EQ(symlink("private/secret.cfg", name), 0); });
     },
     5, "cannot open tarnwick.cfg: permission denied (error 5)",
     [] { EXPECT_EQ(ReadBytes("private/secret.cfg"), Secret); }},
    // What the open met is named for what it is, not "no such device" (152).
    {"ASocketSwappedInIsNamed",
     [] { WriteBytes("tarnwick.cfg", GameFile); },
     [] { return std::vector<std::string>{Configure, "--get", "sysop"}; },
     [](const std::vector<std::string>& command) { return StopBeforeOpen(command, "tarnwick.cfg", OpensToRead); },
     [](TracedStop&) { SwapIn(MakeSocket); }, 5, "cannot open tarnwick.cfg: is a socket, not an ordinary file (error 5)",
     [] {}},
    {"AFifoSwappedInBeforeTheSaveIsNamed",
     [] { WriteBytes("tarnwick.cfg", GameFile); },
     [] { return std::vector<std::string>{Configure, "--set", "sysop=Ann"}; },
     [](const std::vector<std::string>& command) { return StopBeforeOpen(command, "tarnwick.cfg", OpensToWrite); },
     [](TracedStop&) { SwapIn([](const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }); }, 5,
     "cannot save tarnwick.cfg: is a FIFO, not an ordinary file (error 5)", [] {}},
    // SIGINT once the new file is written and flushed: the save is finished first, then
    // the signal ends the run as it would have.
    {"SigintDuringASetTakesEffectAfterTheSave",
     [] { WriteBytes("tarnwick.cfg", GameFile); },
     [] { return std::vector<std::string>{Configure, "--set", "sysop=Ann"}; },
     [](const std::vector<std::string>&) {
       return std::vector<std::string>{"-e", "trace=fsync", "-e", "inject=fsync:signal=SIGSTOP:when=1"};
     },
     [](TracedStop& run) { ASSERT_EQ(kill(run.program, SIGINT), 0); }, 128 + SIGINT, "",
     [] {
       EXPECT_EQ(ReadBytes("tarnwick.cfg"), "Ann\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n");
       EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
     }},
    {"SigintDuringUpgradeYesTakesEffectAfterTheErase",
     [] { WriteBytes("baseball.dat", "game data"); },
     [] { return std::vector<std::string>{Upgrade, "-y"}; },
     [](const std::vector<std::string>& command) {
       const int before = CallsBefore(OpensOf("baseball.dat"), command, ".", OpensToRead);
       WriteBytes("baseball.dat", "game data");  // the run that counted erased it
       if (before < 0) return std::vector<std::string>{};
       std::vector<std::string> options = OpensOf("baseball.dat");
       // Right after the open that proves it readable, before the erase.
       options.insert(options.end(), {"-e", "inject=openat:signal=SIGSTOP:when=" + std::to_string(before + 1)});
       return options;
     },
     [](TracedStop& run) { ASSERT_EQ(kill(run.program, SIGINT), 0); }, 128 + SIGINT, "",
     [] { EXPECT_FALSE(PathExists("baseball.dat")); }},
};

class FileRaces : public testing::TestWithParam<StoppedRun> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyStraceUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  ScratchDirectory scratch;
};

TEST_P(FileRaces, TheRunActsOnWhatIsThereNow) {
  const StoppedRun& row = GetParam();
  row.setUp();
  const std::vector<std::string> command = row.command();
  const std::vector<std::string> stop = row.stopAt(command);
  ASSERT_FALSE(stop.empty()) << "the call to stop after was not found";
  TracedStop run;
  ASSERT_TRUE(run.Start(stop, command, scratch.path));
  ASSERT_TRUE(run.WaitUntilStopped()) << run.Record() << run.Err();
  row.whileStopped(run);
  run.Continue();
  EXPECT_EQ(run.WaitForEnd(), row.status) << run.Err();
  if (*row.words) {
    EXPECT_TRUE(Contains(run.Err(), row.words)) << run.Err();
  }
  EXPECT_FALSE(Contains(run.Out(), "Root Only")) << run.Out();
  row.check();
}

INSTANTIATE_TEST_SUITE_P(Attacks, FileRaces, testing::ValuesIn(StoppedRuns),
                         [](const testing::TestParamInfo<StoppedRun>& row) { return row.param.name; });

// ---- Two updates of one file -------------------------------------------------------------

// A program started in the background, with its output thrown away.
pid_t StartProgram(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<std::string> words = CommandFor(command.at(0));
    words.insert(words.end(), command.begin() + 1, command.end());
    ExecWords(words);
  }
  return child;
}

// Bounded: until the program has ended (its status) or waits for a lock another run holds
// (-1).  A program that does neither is killed (-2).
int EndedOrWaitsForALock(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (WaitsBetweenLookingAgain(child)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -2;
}

int WaitForStatus(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The stop after the first read of the file: the run has read it and not yet saved.
std::vector<std::string> StopAfterTheRead(const std::string& path) {
  return {"-P", path, "-e", "trace=read", "-e", "inject=read:signal=SIGSTOP:when=1"};
}

class FileUpdates : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyStraceUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  ScratchDirectory scratch;
};

// Two hard links in two directories are one file with one lock: a --set that read it
// holds off the other until its save is done, and both updates land.
TEST_F(FileUpdates, HardLinksInTwoDirectoriesShareOneLock) {
  ASSERT_EQ(mkdir("a", 0755), 0);
  ASSERT_EQ(mkdir("b", 0755), 0);
  WriteBytes("a/tarnwick.cfg", GameFile);
  ASSERT_EQ(link("a/tarnwick.cfg", "b/tarnwick.cfg"), 0);
  TracedStop first;
  ASSERT_TRUE(first.Start(StopAfterTheRead(scratch.path + "/a/tarnwick.cfg"),
                          {Configure, "-C", "a", "--set", "sysop=Ann"}, scratch.path));
  ASSERT_TRUE(first.WaitUntilStopped()) << first.Record();
  const pid_t second = StartProgram({Configure, "-C", scratch.path + "/b", "--set", "bbs=Bob"});
  const int secondSoFar = EndedOrWaitsForALock(second);
  first.Continue();
  EXPECT_EQ(first.WaitForEnd(), 0) << first.Err();
  EXPECT_EQ(secondSoFar < 0 ? WaitForStatus(second) : secondSoFar, 0);
  EXPECT_EQ(ReadBytes("b/tarnwick.cfg"), "Ann\r\nBob\r\nC:\\GAME\\DORINFO1.DEF\r\n");
  EXPECT_EQ(ReadBytes("a/tarnwick.cfg"), ReadBytes("b/tarnwick.cfg")) << "still one file";
}

// The form's confirmed save is never undone by a --set that read the file before it and
// saves after it; the field the form did not change takes the --set's value.
TEST_F(FileUpdates, TheFormAndASetBothLand) {
  WriteBytes("tarnwick.cfg", GameFile);
  PtySession form;
  std::array<std::string, 3> values = {"Game Sysop", "Game BBS", "C:\\GAME\\DORINFO1.DEF"};
  ASSERT_TRUE(StartConfigure(form, ProgramIn(Configure, scratch.path), values));
  ASSERT_TRUE(AppendToFirstValue(form, values, " Two"));
  ASSERT_TRUE(AskToSave(form, values));
  TracedStop set;
  ASSERT_TRUE(set.Start(StopAfterTheRead(scratch.path + "/tarnwick.cfg"), {Configure, "--set", "bbs=Bob"},
                        scratch.path));
  ASSERT_TRUE(set.WaitUntilStopped()) << set.Record();
  form.Send("y");
  ASSERT_TRUE(form.WaitUntil([&] { return !form.Running() || WaitsBetweenLookingAgain(form.Pid()); }));
  set.Continue();
  EXPECT_EQ(set.WaitForEnd(), 0) << set.Err();
  EXPECT_EQ(EndingDiffers(form, 0), "");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "Game Sysop Two\r\nBob\r\nC:\\GAME\\DORINFO1.DEF\r\n");
}

// The form looks for the file while the link's directory is gone for a moment; back before
// it decides: the file there is read, and answering N leaves it as it was, never the
// defaults written over it.
TEST_F(FileUpdates, TheFormNeverWritesTheDefaultsOverAFileThatCameBack) {
  ASSERT_EQ(mkdir("conf", 0755), 0);
  WriteBytes("conf/tarnwick.cfg", GameFile);
  ASSERT_EQ(symlink("conf/tarnwick.cfg", "tarnwick.cfg"), 0);
  ASSERT_EQ(rename("conf", "conf.away"), 0);
  TracedStop record;  // only its folder: the form runs in the terminal, strace in front
  PtyOptions options = ProgramIn(Configure, scratch.path);
  options.prefix = {"strace", "-f", "-o", record.folder + "/record", "-e", "trace=getdents64",
                    "-e", "inject=getdents64:signal=SIGSTOP:when=2", "--"};
  PtySession form;
  ASSERT_TRUE(form.Start(options)) << form.Error();
  std::string stopped;
  ASSERT_TRUE(form.WaitUntil([&] {
    stopped = record.Record();
    return Contains(stopped, "--- stopped by SIGSTOP ---");
  })) << stopped;
  const pid_t program = std::atoi(stopped.c_str());
  ASSERT_GT(program, 0);
  ASSERT_EQ(rename("conf.away", "conf"), 0);
  ASSERT_EQ(kill(program, SIGCONT), 0);
  const std::array<std::string, 3> values = {"Game Sysop", "Game BBS", "C:\\GAME\\DORINFO1.DEF"};
  ASSERT_TRUE(Shows(form, [&] { return FormDiffers(form.Screen(), values, 1); }));
  ASSERT_TRUE(AskToSave(form, values));
  form.Send("n");
  EXPECT_EQ(EndingDiffers(form, 0), "");
  EXPECT_EQ(ReadBytes("conf/tarnwick.cfg"), GameFile);
}

// Another run holding the file's lock for a while: the save waits it out and then saves.
TEST_F(FileUpdates, ASaveWaitsForALockHeldAWhile) {
  WriteBytes("tarnwick.cfg", GameFile);
  const int held = open("tarnwick.cfg", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const pid_t set = StartProgram({Configure, "-C", scratch.path, "--set", "sysop=Ann"});
  const int soFar = EndedOrWaitsForALock(set);
  EXPECT_EQ(soFar, -1) << "the save waits for the lock";
  // Held 300 ms from the moment the save began to wait, as a slow save elsewhere would.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  close(held);
  EXPECT_EQ(soFar < 0 ? WaitForStatus(set) : soFar, 0);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "Ann\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n");
}

// A pool of entropy not ready yet (getrandom refusing with EAGAIN, as GRND_NONBLOCK makes
// it do) never holds up a save: every call asks not to wait, and the save goes through.
TEST_F(FileUpdates, AnEntropyPoolNotReadyNeverHoldsUpASave) {
  WriteBytes("tarnwick.cfg", GameFile);
  for (const char* value : {"sysop=Ann", "sysop=Bea"}) {
    TracedStop run;
    ASSERT_TRUE(run.Start({"-e", "trace=getrandom", "-e", "inject=getrandom:error=EAGAIN"},
                          {Configure, "--set", value}, scratch.path));
    EXPECT_EQ(run.WaitForEnd(), 0) << run.Err();
    const std::string record = run.Record();
    // The new file's name takes 8 random bytes (a sanitizer's own calls are left aside).
    int asked = 0;
    for (size_t at = record.find("getrandom("); at != std::string::npos; at = record.find("getrandom(", at + 1)) {
      const std::string call = record.substr(at, record.find('\n', at) - at);
      if (!Contains(call, ", 8, ")) continue;
      ++asked;
      EXPECT_TRUE(Contains(call, "GRND_NONBLOCK")) << call;
    }
    EXPECT_GT(asked, 0) << record;
  }
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "Bea\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n");
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
}

// ---- Attacks that need no race -------------------------------------------------------------

struct PlainAttack {
  const char* name;
  bool needsMounts;
  void (*setUp)();
  const char* command;  // run by the shell in the directory; CONFIGURE stands for the program
  int status;
  const char* words;
  void (*check)(const DirectorySnapshot& before);
};
void PrintTo(const PlainAttack& row, std::ostream* out) { *out << row.name; }

// A configuration whose first three lines are long: a --set of a longer value makes it
// grow past 512 bytes.
const std::string NearTheLimit = "S\r\n" + std::string(250, 'B') + "\r\n" + std::string(250, 'C') + "\r\n";

const PlainAttack PlainAttacks[] = {
    // A second hard link makes the save go in place; the file-size limit refuses the part
    // past the old end before anything old is touched.
    {"InPlaceUnderAFileSizeLimitKeepsTheOldBytes", false,
     [] {
       WriteBytes("tarnwick.cfg", NearTheLimit);
       ASSERT_EQ(link("tarnwick.cfg", "second.cfg"), 0);
     },
     "ulimit -f 1; CONFIGURE --set sysop=" "ALongerValueThanTheOneThereBeforeIt", 101, "(error 101)",
     [](const DirectorySnapshot& before) { EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory()); }},
    // The descriptors run out while the file is looked for: the error it is, not a file
    // created over the one there.
    {"TooFewDescriptorsAreReportedNotTakenForNoFile", false,
     [] {
       ASSERT_EQ(mkdir("conf", 0755), 0);
       WriteBytes("conf/tarnwick.cfg", GameFile);
       ASSERT_EQ(symlink("conf/tarnwick.cfg", "tarnwick.cfg"), 0);
     },
     "ulimit -n 4; CONFIGURE --set sysop=Ann", 4, "cannot open tarnwick.cfg: too many open files (error 4)",
     [](const DirectorySnapshot&) { EXPECT_EQ(ReadBytes("conf/tarnwick.cfg"), GameFile); }},
    // In a sticky directory another user's file with a leftover's name is theirs.
    {"AnotherUsersLookalikeLeftoverIsKept", false,
     [] {
       ASSERT_EQ(chmod(".", 01777), 0);
       WriteBytes("tarnwick.cfg", GameFile);
       WriteBytes(".tarnwick.cfg.abcdefgh", "not yours", 0644);
       ASSERT_EQ(chown(".tarnwick.cfg.abcdefgh", Nobody, Nobody), 0);
     },
     "CONFIGURE --set sysop=Ann", 0, "",
     [](const DirectorySnapshot&) { EXPECT_EQ(ReadBytes(".tarnwick.cfg.abcdefgh"), "not yours"); }},
};

class PlainAttacksOnFiles : public testing::TestWithParam<PlainAttack> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "files of other users are made as root";
    // Descriptors this test was given (ctest's log) stay out of the programs it starts,
    // which run with a limit of four.
    for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The shell's output goes beside the directory, out of its snapshot.
    ASSERT_EQ(mkdir("work", 0755), 0);
    ASSERT_EQ(chdir("work"), 0);
  }
  ScratchDirectory scratch;
};

TEST_P(PlainAttacksOnFiles, NothingIsLost) {
  const PlainAttack& row = GetParam();
  row.setUp();
  const DirectorySnapshot before = SnapshotDirectory();
  std::string command = row.command;
  command.replace(command.find("CONFIGURE"), 9, ShellCommandFor(Configure));
  // What the shell prints goes past the limits to a program outside them.
  const ShellRun run = RunShell("((" + command + "); echo status $? >&2) 2>&1 | cat >&2", "..");
  EXPECT_TRUE(Contains(run.err, "status " + std::to_string(row.status) + "\n")) << run.err;
  if (*row.words) {
    EXPECT_TRUE(Contains(run.err, row.words)) << run.err;
  }
  row.check(before);
}

INSTANTIATE_TEST_SUITE_P(Attacks, PlainAttacksOnFiles, testing::ValuesIn(PlainAttacks),
                         [](const testing::TestParamInfo<PlainAttack>& row) { return row.param.name; });

// A full tmpfs: a save in place (a second hard link) fails at the part past the old end,
// and the old file is byte for byte what it was.
TEST(FullDisk, ASaveInPlaceKeepsTheOldFileByteForByte) {
  if (const std::string why = WhyMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory scratch;
  TmpfsMount mount("full");
  const std::string file = mount.path + "/tarnwick.cfg";
  WriteBytes(file, "");
  ASSERT_EQ(link(file.c_str(), (mount.path + "/second.cfg").c_str()), 0);
  FillFileSystem(mount.path);
  const int status = std::system((ShellCommandFor(Configure) + " -C " + mount.path + " --set sysop=Ann 2>/dev/null").c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 101);
  EXPECT_EQ(ReadBytes(file), "");
}

// A followed link to a file that blocks when read (the kernel's log, drained first): the
// form, still reading at start, ends at once on SIGTERM with the terminal restored.
TEST(BlockingFile, AReadThatBlocksEndsOnSigterm) {
  if (geteuid() != 0) GTEST_SKIP() << "the kernel's log is read as root";
  const int log = open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
  if (log < 0) GTEST_SKIP() << "/proc/kmsg cannot be read here";
  char drained[8192];
  while (read(log, drained, sizeof drained) > 0) {
  }
  ScratchDirectory scratch;
  ASSERT_EQ(symlink("/proc/kmsg", "tarnwick.cfg"), 0);
  PtySession session;
  ASSERT_TRUE(session.Start(ProgramIn(Configure, scratch.path))) << session.Error();
  const bool blocked = session.WaitUntil([&] { return BlockedInRead(session.Pid()); });
  close(log);
  if (!blocked && !session.Running()) GTEST_SKIP() << "the kernel's log did not block here";
  ASSERT_TRUE(blocked);
  session.Signal(SIGTERM);
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.ended && !end.exited && end.signal == SIGTERM) << DescribeEnd(end);
}

}  // namespace
