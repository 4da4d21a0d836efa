// A save killed at any moment: the real configure in a pseudo-terminal is driven to the
// save question, answers y, and is killed with SIGKILL after a delay swept across the
// save, and again held before each system call it makes from the y on and killed there.
// Every kill leaves "tarnwick.cfg" whole, old or new, with at most one hidden new file
// beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"
#include "scratch_directory.h"
#include "syscall_stepper.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string OldContent = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
// Enter on the first field, Z typed after its value, Enter: the value the save writes.
const std::string NewContent = "Old SysopZ\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
const std::string EditThenEsc = "\rZ\r\x1b";
const char* const Question = "Do you wish to Save & Exit? (Y/N) ->";

constexpr int Workers = 10;
constexpr int RunsPerWorker = 32;

enum class Outcome {
  NotRun,      // the session could not be driven to the question (a failure)
  KilledOld,   // killed before the rename: the old file
  KilledNew,   // killed after the rename: the new file
  Finished,    // the delay outlasted the program: it ended by itself
  Broken,      // anything else on disk (a failure)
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
void Judge(const std::string& directory, RunResult& result) {
  const DirectorySnapshot entries = SnapshotDirectory(directory);
  const auto file = entries.find("tarnwick.cfg");
  if (file == entries.end() || file->second.kind != 'f') {
    result.outcome = Outcome::Broken;
    result.problem = "no tarnwick.cfg: " + Describe(entries);
    return;
  }
  for (const auto& [name, entry] : entries) {
    if (name == "tarnwick.cfg") continue;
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
  if (content == OldContent) return void(result.outcome = Outcome::KilledOld);
  if (content == NewContent) return void(result.outcome = Outcome::KilledNew);
  result.outcome = Outcome::Broken;
  result.problem = "tarnwick.cfg neither old nor new: " + Describe(entries);
}

// Drives one run to the save question; false (with the problem noted) when it cannot.
bool DriveToQuestion(PtySession& session, const std::string& directory, RunResult& result) {
  WriteBytes(directory + "/tarnwick.cfg", OldContent, 0644);
  PtyOptions options;
  options.program = CONFIGURE_BINARY;
  options.workingDirectory = directory;
  if (!session.Start(options)) {
    result.problem = "cannot start: " + session.Error();
    return false;
  }
  if (!session.WaitForText(25, "Esc. To Exit & Save")) {
    result.problem = "no form; stderr: " + session.StandardError();
    return false;
  }
  session.Send(EditThenEsc);
  if (!session.WaitForText(23, Question)) {
    result.problem = "no question; row 23: " + session.RowText(23);
    return false;
  }
  return true;
}

RunResult KilledRun(const std::string& directory, std::chrono::nanoseconds delay) {
  RunResult result;
  PtySession session;
  if (!DriveToQuestion(session, directory, result)) return result;
  session.Send("y");
  SpinFor(delay);
  session.Signal(SIGKILL);
  const ProgramEnd end = session.WaitForEnd();
  if (!end.ended) {
    result.problem = "did not end after SIGKILL";
    return result;
  }
  Judge(directory, result);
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
  return result;
}

// How long a save takes here, from y to the first byte drawn after it (the clear that
// follows the save): the span the kills are spread over.
std::chrono::nanoseconds MeasureSave(const std::string& directory) {
  RunResult result;
  PtySession session;
  if (!DriveToQuestion(session, directory, result)) return {};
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

  std::vector<std::vector<RunResult>> results(Workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < Workers; ++w) {
    threads.emplace_back([&, w] {
      std::mt19937 random(static_cast<unsigned>(1000 + w));
      for (int r = 0; r < RunsPerWorker; ++r) {
        const std::string directory = scratch.path + "/run-" + std::to_string(w) + "-" + std::to_string(r);
        if (mkdir(directory.c_str(), 0755) != 0) {
          results[w].push_back({Outcome::NotRun, 0, "cannot make " + directory});
          continue;
        }
        const long delay = std::uniform_int_distribution<long>(0, longest.load())(random);
        results[w].push_back(KilledRun(directory, std::chrono::nanoseconds(delay)));
        const Outcome outcome = results[w].back().outcome;
        if (outcome == Outcome::KilledNew || outcome == Outcome::Finished) ++pastTheRename;
        if (++runsDone % Workers == 0 && pastTheRename == 0) longest = longest * 2;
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
  std::printf("kills: %d, old: %d, new: %d, stray files: %d (runs: %d, ended by themselves: %d)\n", kills, old,
              renewed, strays, Workers * RunsPerWorker, finished);
  EXPECT_EQ(failures, 0);
  // The sweep reached both sides of the rename.
  EXPECT_GT(old, 0);
  EXPECT_GT(renewed, 0);
}

// One kill held before the k-th system call after the y.
struct StepKill {
  long call = -1;         // the call the program was held before
  bool completed = false;  // it reached its end first: k is past the last call
  RunResult result;
};

StepKill KillBeforeCall(const std::string& directory, int k) {
  StepKill kill;
  PtySession session;
  if (!DriveToQuestion(session, directory, kill.result)) return kill;
  std::string why;
  if (!StopForStepping(session.Pid(), why)) {
    kill.result.problem = why;
    return kill;
  }
  session.Send("y");
  for (int n = 1; n <= k; ++n) {
    kill.call = StepToNextSystemCall(session.Pid(), why);
    if (kill.call < 0) {
      kill.result.problem = why;
      return kill;
    }
    if (kill.call == SYS_exit_group) {
      kill.completed = true;
      StopStepping(session.Pid());
      break;
    }
  }
  if (!kill.completed) session.Signal(SIGKILL);
  const ProgramEnd end = session.WaitForEnd();
  if (!end.ended) {
    kill.result.problem = "did not end";
    return kill;
  }
  Judge(directory, kill.result);
  if (kill.completed && !(end.exited && end.status == 0 && kill.result.outcome == Outcome::KilledNew)) {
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

TEST(SaveCrash, KilledBeforeEachSystemCallOfTheSave) {
  ScratchDirectory scratch;
  {
    // Tracing may be forbidden here (a container's seccomp, Yama).
    RunResult probe;
    PtySession session;
    const std::string directory = scratch.path + "/probe";
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    ASSERT_TRUE(DriveToQuestion(session, directory, probe)) << probe.problem;
    std::string why;
    if (!StopForStepping(session.Pid(), why)) GTEST_SKIP() << why;
  }

  // Thread w kills before calls w+1, w+1+Workers, ... until the program gets to its end
  // first; every later k would too.
  constexpr int Most = 400;  // far more calls than a save makes
  std::vector<StepKill> kills(Most + 1);
  std::vector<std::thread> threads;
  for (int w = 0; w < Workers; ++w) {
    threads.emplace_back([&, w] {
      for (int k = w + 1; k <= Most; k += Workers) {
        const std::string directory = scratch.path + "/call-" + std::to_string(k);
        if (mkdir(directory.c_str(), 0755) != 0) {
          kills[k].result.problem = "cannot make " + directory;
          return;
        }
        kills[k] = KillBeforeCall(directory, k);
        if (kills[k].completed || !kills[k].result.problem.empty()) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int calls = 0, old = 0, renewed = 0, strays = 0;
  int firstNew = 0;
  std::string trace;
  for (int k = 1; k <= Most; ++k) {
    const StepKill& kill = kills[k];
    if (kill.completed) break;
    ASSERT_TRUE(kill.result.problem.empty()) << "before call " << k << ": " << kill.result.problem;
    ++calls;
    strays += kill.result.strayFiles;
    if (!trace.empty()) trace += ' ';
    trace += SystemCallName(kill.call);
    if (kill.result.outcome == Outcome::KilledOld) {
      ++old;
      EXPECT_EQ(firstNew, 0) << "the old file came back after the new one, before call " << k << ": "
                             << SystemCallName(kill.call);
    } else {
      ++renewed;
      if (firstNew == 0) firstNew = k;
    }
  }
  std::printf("system calls from y to the end: %s\n", trace.c_str());
  std::printf("kills: %d (one before each call), old: %d, new: %d, stray files: %d\n", calls, old, renewed,
              strays);
  // The old file stands until the rename, and the new one from the rename on.
  ASSERT_GT(firstNew, 1);
  EXPECT_TRUE(IsRename(kills[firstNew - 1].call))
      << "the last kill that kept the old file was before " << SystemCallName(kills[firstNew - 1].call);
  EXPECT_GT(strays, 0) << "no kill fell between the new file's creation and its rename";
}

}  // namespace
