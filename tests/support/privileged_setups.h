#pragma once
// Set-ups that need root: small tmpfs mounts (a full disk, a read-only file system) in a
// mount namespace of the test process's own, and a child process that runs as root
// without the capabilities that override file permissions.
#include <sys/types.h>

#include <functional>
#include <string>

// The unprivileged user nobody; its group has the same number.
constexpr uid_t Nobody = 65534;

// Empty when mounting works here; otherwise why not (for GTEST_SKIP).  The first call
// moves the process into a private mount namespace, so no mount outlives it.
std::string WhyMountsUnavailable();

// A tmpfs mounted on a fresh directory below the current one, unmounted at the end.
struct TmpfsMount {
  std::string path;
  explicit TmpfsMount(const std::string& directoryName, const std::string& options = "size=64k");
  ~TmpfsMount();
  bool RemountReadOnly();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
};

// Fills a file system until it takes no more bytes (appending to a file named "filler"
// in directory, so that it can fill again what was freed since).
void FillFileSystem(const std::string& directory);

// Runs body in a forked child that holds no capabilities (root without CAP_DAC_OVERRIDE
// or CAP_FOWNER) and returns body's result as the child's exit status.  Returns -1 when
// the child had to be killed after a few seconds, and ChildCannotDrop when the
// capabilities could not be dropped.
constexpr int ChildCannotDrop = 200;
int RunWithoutOverridingCapabilities(const std::function<int()>& body);

// The same as the unprivileged user nobody (its own group, no other groups), the
// user and groups changed as setpriv changes them; ChildCannotDrop when that failed.
int RunAsNobody(const std::function<int()>& body);

// Runs body in a forked child, bounded as above; for what might block.
int RunInChild(const std::function<int()>& body);
