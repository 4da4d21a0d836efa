#pragma once
// Running a program so that file permissions bind it: as an unprivileged user, or as root
// without the capabilities that override them (CAP_DAC_OVERRIDE, CAP_FOWNER...), through
// setpriv put in front of the program.
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

#include "pty_session.h"

struct RestrictedRun {
  const char* name;
  std::vector<std::string> prefix;  // for PtyOptions::prefix
  bool asNobody;                    // the directory must then be open to everyone
};

inline void PrintTo(const RestrictedRun& run, std::ostream* out) { *out << run.name; }

const std::vector<RestrictedRun>& RestrictedRuns();
// The first of them: as the user nobody, in its own group and no other.
const RestrictedRun& UnprivilegedRun();

// A copy of a program in a folder of its own that everyone may enter, for a user who may
// not reach the build folder; removed at the end.
struct ProgramCopy {
  std::string folder;
  std::string path;
  explicit ProgramCopy(const std::string& program);
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
};

// Empty when such a run can start the program and reach the directory here; otherwise
// why not (for GTEST_SKIP).
std::string WhyRestrictedRunUnavailable(const RestrictedRun& run, const std::string& program,
                                        const std::string& directory);

// The running process's effective capabilities and user (from /proc); -1 when unknown.
long long EffectiveCapabilities(pid_t pid);
long long EffectiveUser(pid_t pid);

// A restricted run of a program in a directory opened to everyone, so that only a file's
// own permission stands in the way: a copy of the program everyone may run, and the
// options that start it behind the run's prefix.
struct RestrictedStart {
  ProgramCopy program;
  PtyOptions options;
  std::string whyUnavailable;  // empty when the run can work here (else for GTEST_SKIP)
  RestrictedStart(const RestrictedRun& run, const std::string& program, const std::string& directory);
};

// Empty when the started program runs as the run says: without capabilities, and as
// nobody where the run asks for it.
std::string RestrictionDiffers(const RestrictedRun& run, pid_t pid);
