// A save killed at any moment: the real configure in a pseudo-terminal is driven to the
// save question, answers y, and is killed with SIGKILL after a delay swept across the
// save.  Every kill leaves "tarnwick.cfg" whole, old or new, with at most one hidden new
// file beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"
#include "scratch_directory.h"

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

// Drives one run to the question; the moment y was sent, or nullopt on failure.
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
  const auto longest = span * 3 / 2;

  std::vector<std::vector<RunResult>> results(Workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < Workers; ++w) {
    threads.emplace_back([&, w] {
      std::mt19937 random(static_cast<unsigned>(1000 + w));
      std::uniform_int_distribution<long> delays(0, static_cast<long>(longest.count()));
      for (int r = 0; r < RunsPerWorker; ++r) {
        const std::string directory = scratch.path + "/run-" + std::to_string(w) + "-" + std::to_string(r);
        if (mkdir(directory.c_str(), 0755) != 0) {
          results[w].push_back({Outcome::NotRun, 0, "cannot make " + directory});
          continue;
        }
        results[w].push_back(KilledRun(directory, std::chrono::nanoseconds(delays(random))));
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
              static_cast<double>(longest.count()) / 1000);
  std::printf("kills: %d, old: %d, new: %d, stray files: %d (runs: %d, ended by themselves: %d)\n", kills, old,
              renewed, strays, Workers * RunsPerWorker, finished);
  EXPECT_EQ(failures, 0);
  // The sweep reached both sides of the rename.
  EXPECT_GT(old, 0);
  EXPECT_GT(renewed, 0);
}

}  // namespace
