/*
 * Provides small tmpfs mounts and forked children with reduced rights for tests started as root.
 * WhyMountsUnavailable must have returned an empty string before a TmpfsMount is made, because it
 * sets up the private namespace the mount belongs in. The three Run functions share RunBounded and
 * differ only in what the child gives up before the body runs.
 */
#include "privileged_setups.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "child_exit.h"

std::string WhyMountsUnavailable() {
  // A static initialiser, so the namespace is set up once and later calls repeat the first answer.
  static const std::string why = [] () -> std::string {
    if (geteuid() != 0) return "mounting a tmpfs needs root";
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of our own: ") + std::strerror(errno);
    // A new namespace can still share mount events with the old one; making everything private
    // recursively keeps the tmpfs mounts from spreading there.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return "";
  }();
  return why;
}

TmpfsMount::TmpfsMount(const std::string& directoryName, const std::string& options) : path(directoryName) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + path + ": " + std::strerror(errno));
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0)
    throw std::runtime_error("mount tmpfs: " + std::string(std::strerror(errno)));
}

TmpfsMount::~TmpfsMount() {
  // MNT_DETACH unhooks the mount even while something in it is open, which leaves the plain
  // directory for rmdir.
  umount2(path.c_str(), MNT_DETACH);
  rmdir(path.c_str());
}

bool TmpfsMount::RemountReadOnly() {
  // The kernel refuses this while a file on the mount is open for writing.
  return mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void FillFileSystem(const std::string& directory) {
  const std::string name = directory + "/filler";
  const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor < 0) throw std::runtime_error("cannot create " + name);
  // Big pieces first, then single bytes, so that not even the last page has room.
  static const char block[4096] = {};
  // Each size repeats until write fails, so the directory belongs on a small mount; 64k has room
  // for at most 16 of the big pieces.
  for (size_t piece : {sizeof block, size_t{1}})
    while (write(descriptor, block, piece) > 0) {
    }
  close(descriptor);
}

namespace {

bool DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the call splits each capability set over two structures, so both are passed
  // zeroed. The user id stays root.
  __user_cap_data_struct none[2] = {};
  return syscall(SYS_capset, &header, none) == 0;
}

bool BecomeNobody() {
  // The groups go first, since giving up the root user id also gives up the right to change them.
  return setgroups(0, nullptr) == 0 && setresgid(Nobody, Nobody, Nobody) == 0 && setresuid(Nobody, Nobody, Nobody) == 0;
}

bool StayAsIs() { return true; }

int RunBounded(const std::function<int()>& body, bool (*become)()) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!become()) _exit(ChildCannotDrop);
    // Reported when the body throws. Only the low 8 bits of a result reach the parent, so 256
    // would arrive as 0.
    int result = 201;
    try {
      result = body();
    } catch (...) {
    }
    // _exit skips the exit handlers and buffered output inherited from the parent.
    _exit(result);
  }
  int status = 0;
  if (!WaitForChildExit(child, std::chrono::seconds(5), status)) {
    kill(child, SIGKILL);
    // Reaps the killed child so that no zombie stays behind.
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunWithoutOverridingCapabilities(const std::function<int()>& body) { return RunBounded(body, DropCapabilities); }

int RunAsNobody(const std::function<int()>& body) { return RunBounded(body, BecomeNobody); }

int RunInChild(const std::function<int()>& body) { return RunBounded(body, StayAsIs); }
