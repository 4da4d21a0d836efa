// A save killed at any moment: the real configure in a pseudo-terminal is driven to the
// save question, answers y, and is killed with SIGKILL after a delay swept across the
// save, and again held before each system call it makes from the y on and killed there.
// Every kill leaves "tarnwick.cfg" whole, old or new, with at most one hidden new file
// beside it, which the next start removes.  The same for a save written in place (the
// file has a second hard link), where a new content shorter than the old shows what a
// kill between the write and the cut leaves; and a SIGTERM at each of those calls, which
// waits for the save to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "config_texts.h"
#include "emulator.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "syscall_stepper.h"

namespace {

using Clock = std::chrono::steady_clock;


// The keys of an edit of the first field that ends with Esc, and the file it saves.
struct SaveSetup {
  const char* name;
  std::string keys;
  std::string newContent;
  bool secondLink;  // "other.cfg" is a hard link to the file: it is written in place

  // What a kill in the middle of a save in place leaves: for a longer content, the old one
  // with the new content's tail past its end (written first); for a shorter one, the new
  // content over the start of the old, before the cut.
  std::string Mixed() const {
    return newContent.size() < OldFile.size() ? newContent + OldFile.substr(newContent.size())
                                              : OldFile + newContent.substr(OldFile.size());
  }
  // The call a kill must come just before to leave that mix.
  const char* MixedBefore() const { return newContent.size() < OldFile.size() ? "ftruncate " : "pwrite64 "; }
};
void PrintTo(const SaveSetup& setup, std::ostream* out) { *out << setup.name; }

// Z typed after the first value: one byte longer.
const SaveSetup Longer = {"Longer", "\rZ\r\x1b", "Old SysopZ\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n", false};
const SaveSetup LongerInPlace = {"LongerInPlace", Longer.keys, Longer.newContent, true};
// " Sysop" taken off the first value: six bytes shorter.
const SaveSetup ShorterInPlace = {"ShorterInPlace", "\r\b\b\b\b\b\b\r\x1b",
                                  "Old\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n", true};

constexpr int Workers = 10;
constexpr int RunsPerWorker = 32;

enum class Outcome {
  NotRun,       // the session could not be driven to the question (a failure)
  KilledOld,    // killed before the rename (or the write in place): the old file
  KilledNew,    // killed after it: the new file
  KilledMixed,  // in place, shorter: killed between the write and the cut
  Finished,     // the delay outlasted the program: it ended by itself
  Broken,       // anything else on disk (a failure)
};

struct RunResult {
  Outcome outcome = Outcome::NotRun;
  int strayFiles = 0;    // hidden new files left beside the configuration
  std::string problem;   // what went wrong, for the failure message
};

// Busy-waits: a sleep's wake-up would blur delays of a few microseconds.
void SpinFor(std::chrono::nanoseconds delay) {
  const auto until = Clock::now() + delay;
  while (Clock::now() < until) {
  }
}

// The run's directory after the kill, judged.
void Judge(const std::string& directory, const SaveSetup& setup, RunResult& result) {
  const DirectorySnapshot entries = SnapshotDirectory(directory);
  const auto file = entries.find("tarnwick.cfg");
  if (file == entries.end() || file->second.kind != 'f') {
    result.outcome = Outcome::Broken;
    result.problem = "no tarnwick.cfg: " + Describe(entries);
    return;
  }
  struct stat one {}, other {};
  if (setup.secondLink && (stat((directory + "/tarnwick.cfg").c_str(), &one) != 0 ||
                           stat((directory + "/other.cfg").c_str(), &other) != 0 || one.st_ino != other.st_ino)) {
    result.outcome = Outcome::Broken;
    result.problem = "the two names are no longer one file: " + Describe(entries);
    return;
  }
  for (const auto& [name, entry] : entries) {
    if (name == "tarnwick.cfg" || (setup.secondLink && name == "other.cfg")) continue;
    if (name.rfind(".tarnwick.cfg.", 0) == 0 && entry.kind == 'f') {
      ++result.strayFiles;
      continue;
    }
    result.outcome = Outcome::Broken;
    result.problem = "unexpected entry " + name + ": " + Describe(entries);
    return;
  }
  if (result.strayFiles > 1) {
    result.outcome = Outcome::Broken;
    result.problem = "more than one hidden new file: " + Describe(entries);
    return;
  }
  const std::string& content = file->second.content;
  if (content == OldFile) return void(result.outcome = Outcome::KilledOld);
  if (content == setup.newContent) return void(result.outcome = Outcome::KilledNew);
  if (setup.secondLink && content == setup.Mixed()) return void(result.outcome = Outcome::KilledMixed);
  result.outcome = Outcome::Broken;
  result.problem = "tarnwick.cfg neither old nor new: " + Describe(entries);
}

// configure started in the directory and showing its form; false (with the problem noted)
// when it does not.
bool StartToForm(PtySession& session, const std::string& directory, RunResult& result) {
  if (!session.Start(ProgramIn(CONFIGURE_BINARY, directory))) {
    result.problem = "cannot start: " + session.Error();
    return false;
  }
  // Ten of these start at once beside the rest of the suite, and under an emulator each
  // start is many times slower: the bound only ends a start that never comes.
  constexpr int FormWaitMilliseconds = 30000;
  if (!session.WaitForText(25, "Esc. To Exit & Save", FormWaitMilliseconds)) {
    result.problem = "no form (" + std::string(session.Running() ? "still running" : "ended") +
                     ", " + std::to_string(session.TerminalOutput().size()) + " bytes drawn); stderr: " +
                     session.StandardError();
    return false;
  }
  return true;
}

// Drives one run to the save question; false (with the problem noted) when it cannot.
bool DriveToQuestion(PtySession& session, const std::string& directory, const SaveSetup& setup, RunResult& result) {
  WriteBytes(directory + "/tarnwick.cfg", OldFile, 0644);
  if (setup.secondLink && link((directory + "/tarnwick.cfg").c_str(), (directory + "/other.cfg").c_str()) != 0) {
    result.problem = "cannot link " + directory + "/other.cfg";
    return false;
  }
  if (!StartToForm(session, directory, result)) return false;
  session.Send(setup.keys);
  if (!session.WaitForText(23, SaveQuestion)) {
    result.problem = "no question; row 23: " + session.RowText(23);
    return false;
  }
  return true;
}

// A start of configure after the kill, left with Esc and n: what it finds is the
// configuration, and it leaves no hidden new file behind.
void StartAfterTheKill(const std::string& directory, const SaveSetup& setup, RunResult& result) {
  const std::string content = ReadBytes(directory + "/tarnwick.cfg");
  PtySession session;
  if (!StartToForm(session, directory, result)) {
    result.outcome = Outcome::Broken;
    result.problem = "the next start: " + result.problem;
    return;
  }
  session.Send("\x1b");
  if (session.WaitForText(23, SaveQuestion)) session.Send("n");
  if (!session.WaitForEnd().ended) {
    result.outcome = Outcome::Broken;
    result.problem = "the next start did not end with Esc and n";
    return;
  }
  RunResult after;
  Judge(directory, setup, after);
  if (after.strayFiles != 0 || ReadBytes(directory + "/tarnwick.cfg") != content) {
    result.outcome = Outcome::Broken;
    result.problem = "the next start left " + Describe(SnapshotDirectory(directory));
  }
}

RunResult KilledRun(const std::string& directory, std::chrono::nanoseconds delay) {
  RunResult result;
  PtySession session;
  if (!DriveToQuestion(session, directory, Longer, result)) return result;
  session.Send("y");
  SpinFor(delay);
  session.Signal(SIGKILL);
  const ProgramEnd end = session.WaitForEnd();
  if (!end.ended) {
    result.problem = "did not end after SIGKILL";
    return result;
  }
  Judge(directory, Longer, result);
  if (result.outcome == Outcome::Broken) return result;
  if (end.exited) {
    // Too late to kill: the program saved and ended by itself.
    if (end.status != 0 || result.outcome != Outcome::KilledNew || result.strayFiles != 0) {
      result.outcome = Outcome::Broken;
      result.problem = "ended by itself with status " + std::to_string(end.status) + " but left " +
                       Describe(SnapshotDirectory(directory));
      return result;
    }
    result.outcome = Outcome::Finished;
  } else if (end.signal != SIGKILL) {
    result.outcome = Outcome::Broken;
    result.problem = "ended by signal " + std::to_string(end.signal);
  }
  if (result.strayFiles > 0) StartAfterTheKill(directory, Longer, result);
  return result;
}

// How long a save takes here, from y to the first byte drawn after it (the clear that
// follows the save): the span the kills are spread over.
std::chrono::nanoseconds MeasureSave(const std::string& directory) {
  RunResult result;
  PtySession session;
  if (!DriveToQuestion(session, directory, Longer, result)) return {};
  const size_t drawn = session.TerminalOutput().size();
  const auto sent = Clock::now();
  session.Send("y");
  while (session.TerminalOutput().size() == drawn && Clock::now() - sent < std::chrono::seconds(5))
    session.Pump(1);
  const auto took = Clock::now() - sent;
  session.WaitForEnd();
  return took;
}

TEST(SaveCrash, KilledAnywhereLeavesTheFileWhole) {
  ScratchDirectory scratch;
  std::vector<std::chrono::nanoseconds> saves;
  for (int i = 0; i < 5; ++i) {
    const std::string directory = scratch.path + "/measure-" + std::to_string(i);
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    saves.push_back(MeasureSave(directory));
  }
  std::sort(saves.begin(), saves.end());
  const std::chrono::nanoseconds span = saves[saves.size() / 2];
  ASSERT_GT(span.count(), 0) << "could not drive configure to its save";
  // Delays from nothing to one and a half saves: kills before the new file exists, while
  // it is written and flushed, around the rename, and after the program has finished.
  // A machine busier than when measured saves more slowly: while no kill has yet come
  // after the rename, the delays grow.
  std::atomic<long> longest{static_cast<long>((span * 3 / 2).count())};
  std::atomic<int> runsDone{0}, pastTheRename{0};

  // Under a user-mode emulator the test itself is emulated, and a fork while another of its
  // threads runs can leave the child stuck in the emulator before the program starts (seen
  // on armhf: no byte drawn in 30 s); there the runs go one at a time, fewer of them.
  const int workers = UnderEmulator() ? 1 : Workers;
  const int runsPerWorker = UnderEmulator() ? 96 : RunsPerWorker;
  std::vector<std::vector<RunResult>> results(workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      std::mt19937 random(static_cast<unsigned>(1000 + w));
      for (int r = 0; r < runsPerWorker; ++r) {
        const std::string directory = scratch.path + "/run-" + std::to_string(w) + "-" + std::to_string(r);
        if (mkdir(directory.c_str(), 0755) != 0) {
          results[w].push_back({Outcome::NotRun, 0, "cannot make " + directory});
          continue;
        }
        const long delay = std::uniform_int_distribution<long>(0, longest.load())(random);
        results[w].push_back(KilledRun(directory, std::chrono::nanoseconds(delay)));
        const Outcome outcome = results[w].back().outcome;
        if (outcome == Outcome::KilledNew || outcome == Outcome::Finished) ++pastTheRename;
        if (++runsDone % workers == 0 && pastTheRename == 0) longest = longest * 2;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int kills = 0, old = 0, renewed = 0, finished = 0, strays = 0, failures = 0;
  for (const auto& worker : results) {
    for (const RunResult& result : worker) {
      switch (result.outcome) {
        case Outcome::KilledOld: ++kills, ++old; break;
        case Outcome::KilledNew: ++kills, ++renewed; break;
        case Outcome::Finished: ++finished; break;
        case Outcome::NotRun:
        case Outcome::KilledMixed:
        case Outcome::Broken:
          ++failures;
          ADD_FAILURE() << result.problem;
          break;
      }
      strays += result.strayFiles;
    }
  }
  std::printf("save measured at %.0f us; kills swept over 0-%.0f us\n", static_cast<double>(span.count()) / 1000,
              static_cast<double>(longest.load()) / 1000);
  std::printf("kills: %d, old: %d, new: %d, stray files: %d, each removed by the next start (runs: %d, ended by "
              "themselves: %d)\n",
              kills, old, renewed, strays, workers * runsPerWorker, finished);
  EXPECT_EQ(failures, 0);
  // The sweep reached both sides of the rename.
  EXPECT_GT(old, 0);
  EXPECT_GT(renewed, 0);
}

// One run held before the k-th system call after the y, and there sent a signal: SIGKILL,
// or one the program acts on (then let go to its end).  A signal the program acts on is
// sent only up to the save's end (the second rt_sigprocmask, which releases the signals
// the save held): past it the program is ending by itself, and a sanitizer's checks at
// exit do not take a signal well.
struct StepKill {
  long call = -1;          // the call the program was held before
  bool completed = false;  // it reached its end first: k is past the last call
  ProgramEnd end;
  RunResult result;
};

StepKill SignalBeforeCall(const std::string& directory, const SaveSetup& setup, int k, int sig) {
  StepKill kill;
  PtySession session;
  if (!DriveToQuestion(session, directory, setup, kill.result)) return kill;
  std::string why;
  if (!StopForStepping(session.Pid(), why)) {
    kill.result.problem = why;
    return kill;
  }
  session.Send("y");
  int masks = 0;
  for (int n = 1; n <= k; ++n) {
    kill.call = StepToNextSystemCall(session.Pid(), why);
    if (kill.call < 0) {
      kill.result.problem = why;
      return kill;
    }
    if (kill.call == SYS_rt_sigprocmask) ++masks;
    if (kill.call == SYS_exit_group || (sig != SIGKILL && masks == 2 && n < k)) {
      kill.completed = true;
      break;
    }
  }
  if (!kill.completed) session.Signal(sig);
  if (kill.completed || sig != SIGKILL) StopStepping(session.Pid());
  kill.end = session.WaitForEnd();
  if (!kill.end.ended) {
    kill.result.problem = "did not end";
    return kill;
  }
  if (sig != SIGKILL && ModeDifferences(session.ModeBefore(), session.ModeNow()) != "") {
    kill.result.problem = "the terminal was not restored";
    return kill;
  }
  Judge(directory, setup, kill.result);
  if (kill.completed && !(kill.end.exited && kill.end.status == 0 && kill.result.outcome == Outcome::KilledNew)) {
    kill.result.outcome = Outcome::Broken;
    kill.result.problem = "the save did not end as it should: " + Describe(SnapshotDirectory(directory));
  }
  return kill;
}

bool IsRename(long call) {
#ifdef SYS_renameat
  if (call == SYS_renameat) return true;
#endif
  return call == SYS_renameat2;
}

// Empty when tracing works here; otherwise why not.
std::string WhySteppingUnavailable(const std::string& scratch) {
  // Under a user-mode emulator the traced calls would be the emulator's, not the program's.
  if (UnderEmulator()) return "the program runs under the emulator " + Emulator() + ", whose system calls are not the program's";
  // Tracing may be forbidden here (a container's seccomp, Yama).
  RunResult probe;
  PtySession session;
  const std::string directory = scratch + "/probe";
  if (mkdir(directory.c_str(), 0755) != 0) return "cannot make " + directory;
  if (!DriveToQuestion(session, directory, Longer, probe)) return "";  // the sweep itself then fails
  std::string why;
  StopForStepping(session.Pid(), why);
  return why;
}

// The signal sent before each call from the y on, one run per call, until the program
// gets to its end first (every later call would too).  Thread w takes calls w+1,
// w+1+Workers, ...; the runs in call order, up to the first that completed.
std::vector<StepKill> SweepCalls(const std::string& scratch, const SaveSetup& setup, int sig) {
  constexpr int Most = 400;  // far more calls than a save makes
  std::vector<StepKill> kills(Most + 1);
  std::vector<std::thread> threads;
  for (int w = 0; w < Workers; ++w) {
    threads.emplace_back([&, w] {
      for (int k = w + 1; k <= Most; k += Workers) {
        const std::string directory = scratch + "/call-" + std::to_string(k);
        if (mkdir(directory.c_str(), 0755) != 0) {
          kills[k].result.problem = "cannot make " + directory;
          return;
        }
        kills[k] = SignalBeforeCall(directory, setup, k, sig);
        if (kills[k].completed || !kills[k].result.problem.empty()) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<StepKill> swept;
  for (int k = 1; k <= Most && !kills[k].completed; ++k) swept.push_back(kills[k]);
  return swept;
}

std::string CallTrace(const std::vector<StepKill>& kills) {
  std::string trace;
  for (const StepKill& kill : kills) {
    if (!trace.empty()) trace.push_back(' ');
    trace.append(SystemCallName(kill.call));
  }
  return trace;
}

TEST(SaveCrash, KilledBeforeEachSystemCallOfTheSave) {
  ScratchDirectory scratch;
  if (const std::string why = WhySteppingUnavailable(scratch.path); !why.empty()) GTEST_SKIP() << why;
  const std::vector<StepKill> kills = SweepCalls(scratch.path, Longer, SIGKILL);

  int old = 0, renewed = 0, strays = 0;
  size_t firstNew = 0;
  for (size_t k = 0; k < kills.size(); ++k) {
    const StepKill& kill = kills[k];
    ASSERT_TRUE(kill.result.problem.empty()) << "before call " << k + 1 << ": " << kill.result.problem;
    strays += kill.result.strayFiles;
    if (kill.result.outcome == Outcome::KilledOld) {
      ++old;
      EXPECT_EQ(firstNew, 0u) << "the old file came back after the new one, before call " << k + 1 << ": "
                              << SystemCallName(kill.call);
    } else {
      ++renewed;
      if (firstNew == 0) firstNew = k + 1;
    }
  }
  std::printf("system calls from y to the end: %s\n", CallTrace(kills).c_str());
  std::printf("kills: %zu (one before each call), old: %d, new: %d, stray files: %d\n", kills.size(), old, renewed,
              strays);
  // The old file stands until the rename, and the new one from the rename on.
  ASSERT_GT(firstNew, 1u);
  EXPECT_TRUE(IsRename(kills[firstNew - 2].call))
      << "the last kill that kept the old file was before " << SystemCallName(kills[firstNew - 2].call);
  EXPECT_GT(strays, 0) << "no kill fell between the new file's creation and its rename";
}

// Written in place: the old content until the overwrite, the new one once it is whole, and
// in between one mix: a longer content's tail already past the old end (before the
// overwrite), or a shorter content over the old file's start (before the cut).
class SaveCrashInPlace : public testing::TestWithParam<SaveSetup> {};

TEST_P(SaveCrashInPlace, KilledBeforeEachSystemCall) {
  const SaveSetup& setup = GetParam();
  ScratchDirectory scratch;
  if (const std::string why = WhySteppingUnavailable(scratch.path); !why.empty()) GTEST_SKIP() << why;
  const std::vector<StepKill> kills = SweepCalls(scratch.path, setup, SIGKILL);

  std::string outcomes;  // o old, m mixed, n new: one letter per call
  std::string mixedAt;
  for (size_t k = 0; k < kills.size(); ++k) {
    const StepKill& kill = kills[k];
    ASSERT_TRUE(kill.result.problem.empty()) << "before call " << k + 1 << ": " << kill.result.problem;
    EXPECT_EQ(kill.result.strayFiles, 0) << "no new file on this way";
    const Outcome outcome = kill.result.outcome;
    outcomes += outcome == Outcome::KilledOld ? 'o' : outcome == Outcome::KilledMixed ? 'm' : 'n';
    if (outcome == Outcome::KilledMixed) mixedAt.append(SystemCallName(kill.call)).push_back(' ');
  }
  std::printf("system calls from y to the end: %s\n", CallTrace(kills).c_str());
  std::printf("outcome of a kill before each (o old, m mixed, n new): %s\n", outcomes.c_str());
  EXPECT_TRUE(std::regex_match(outcomes, std::regex("o+m?n+"))) << outcomes;
  EXPECT_EQ(mixedAt, setup.MixedBefore()) << "a mix only when killed between two writes of the save";
}

INSTANTIATE_TEST_SUITE_P(Configure, SaveCrashInPlace, testing::Values(LongerInPlace, ShorterInPlace),
                         [](const testing::TestParamInfo<SaveSetup>& setup) { return std::string(setup.param.name); });

// A signal that ends the program, sent at any call up to the save's end: the save once
// begun is finished, then the program ends by the signal, the terminal restored; never a
// hidden new file left, never the old file back after the new one.  The save holds such
// signals from its first call to its last (the two rt_sigprocmask around it).
TEST(SaveSignalled, BeforeEachSystemCallTheSaveIsFinishedFirst) {
  ScratchDirectory scratch;
  if (const std::string why = WhySteppingUnavailable(scratch.path); !why.empty()) GTEST_SKIP() << why;
  const std::vector<StepKill> kills = SweepCalls(scratch.path, Longer, SIGTERM);

  std::string outcomes;
  for (size_t k = 0; k < kills.size(); ++k) {
    const StepKill& kill = kills[k];
    ASSERT_TRUE(kill.result.problem.empty()) << "before call " << k + 1 << ": " << kill.result.problem;
    EXPECT_TRUE(!kill.end.exited && kill.end.signal == SIGTERM)
        << "before call " << k + 1 << " (" << SystemCallName(kill.call) << "): " << DescribeEnd(kill.end);
    EXPECT_EQ(kill.result.strayFiles, 0) << "before call " << k + 1 << ": " << SystemCallName(kill.call);
    outcomes += kill.result.outcome == Outcome::KilledOld ? 'o' : 'n';
  }
  std::printf("system calls from y to the save's end: %s\n", CallTrace(kills).c_str());
  std::printf("configuration after a SIGTERM before each (o old, n new): %s\n", outcomes.c_str());
  EXPECT_TRUE(std::regex_match(outcomes, std::regex("o*n+"))) << outcomes;
}

}  // namespace
