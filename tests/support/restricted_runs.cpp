/*
 * Prepares programs to run with fewer rights than the test has, and checks through /proc what
 * rights a process holds. RestrictedStart ties the preparation together: it copies the program to
 * a folder open to others, opens the working directory, tries the prefix there and fills the
 * options for a session. An empty whyUnavailable means that trial passed; RestrictionDiffers is
 * for the running process, by its pid.
 */
#include "restricted_runs.h"

#include "privileged_setups.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sstream>

const std::vector<RestrictedRun>& RestrictedRuns() {
  static const std::vector<RestrictedRun> runs = {
      {"Unprivileged",
       {"setpriv", "--reuid=" + std::to_string(Nobody), "--regid=" + std::to_string(Nobody), "--clear-groups", "--"},
       true},
      {"RootWithoutCapabilities", {"setpriv", "--inh-caps=-all", "--bounding-set=-all", "--"}, false},
  };
  return runs;
}

// Relies on the unprivileged entry being first in the list.
const RestrictedRun& UnprivilegedRun() { return RestrictedRuns().front(); }

ProgramCopy::ProgramCopy(const std::string& program) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnholt-program-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder = pattern;
  path = folder + "/" + std::filesystem::path(program).filename().string();
  std::filesystem::copy_file(program, path);
  // mkdtemp makes the folder for its owner alone (0700); without these modes another user could
  // neither enter it nor be sure to run the copy.
  chmod(folder.c_str(), 0755);
  chmod(path.c_str(), 0755);
}

ProgramCopy::~ProgramCopy() {
  // The error_code form keeps a failed removal from throwing out of the destructor, which would
  // end the test process.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::string WhyRestrictedRunUnavailable(const RestrictedRun& run, const std::string& program,
                                        const std::string& directory) {
  if (geteuid() != 0) return "changing user or dropping capabilities needs root";
  std::string command;
  for (const std::string& word : run.prefix) command += word + " ";
  command += "test -x '" + program + "' -a -r '" + directory + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // A non-zero status covers both a shell that finds no setpriv (127) and a test that says no.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "setpriv cannot run the program in the directory here: " + command;
  return "";
}

namespace {

// A field of /proc/<pid>/status: the first number after its name, in that base.
long long StatusField(pid_t pid, const std::string& name, int base) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon keeps a name from matching a longer one that begins with it.
    if (line.rfind(name + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    std::string first;
    fields >> first;
    return std::strtoll(first.c_str(), nullptr, base);
  }
  return -1;
}

}  // namespace

// The kernel writes this mask in hexadecimal: 0000000000003000 gives 12288. A result of -1 means
// that the field was not found, which RestrictionDiffers reports as a difference.
long long EffectiveCapabilities(pid_t pid) { return StatusField(pid, "CapEff", 16); }

long long EffectiveUser(pid_t pid) {
  // "Uid:" lists real, effective, saved and file-system users.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    long long real = -1, effective = -1;
    fields >> real >> effective;
    return effective;
  }
  return -1;
}

RestrictedStart::RestrictedStart(const RestrictedRun& run, const std::string& programPath,
                                 const std::string& directory)
    : program(programPath) {
  // The directory is opened first because the trial below tests it with the restricted rights.
  if (chmod(directory.c_str(), 0777) != 0) {
    whyUnavailable = "cannot open " + directory + " to everyone";
    return;
  }
  whyUnavailable = WhyRestrictedRunUnavailable(run, program.path, directory);
  options.program = program.path;
  options.workingDirectory = directory;
  options.prefix = run.prefix;
}

std::string RestrictionDiffers(const RestrictedRun& run, pid_t pid) {
  std::string differs;
  if (const long long capabilities = EffectiveCapabilities(pid); capabilities != 0)
    differs += "effective capabilities " + std::to_string(capabilities) + "\n";
  if (const long long user = EffectiveUser(pid); run.asNobody && user != Nobody)
    differs += "effective user " + std::to_string(user) + "\n";
  return differs;
}
