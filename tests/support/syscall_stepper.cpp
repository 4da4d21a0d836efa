/*
 * Drives a child through ptrace from one system call entry to the next. StopForStepping must
 * succeed first: it attaches and waits for the child to halt. StepToNextSystemCall then resumes it
 * and passes over other stops until a call is about to begin, and StopStepping detaches. These
 * waits go through WaitForStop, which turns the child's death into a failure with a reason.
 * Nothing is remembered here between calls, so the pid is the only handle.
 */
#include "syscall_stepper.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

namespace {

// Stops reported by waitpid while tracing: a system-call stop carries SIGTRAP | 0x80.
constexpr int SystemCallStop = SIGTRAP | 0x80;

// A wait cut short by a signal handler is retried, since EINTR says nothing about the child. An
// exit or a fatal signal satisfies waitpid too, so the status is checked before a caller may take
// WSTOPSIG from it.
bool WaitForStop(pid_t pid, int& status, std::string& why) {
  for (;;) {
    const pid_t got = waitpid(pid, &status, __WALL);
    if (got == pid) break;
    if (got < 0 && errno == EINTR) continue;
    why = std::string("waitpid: ") + std::strerror(errno);
    return false;
  }
  if (!WIFSTOPPED(status)) {
    why = "the child ended while traced";
    return false;
  }
  return true;
}

struct Named {
  long number;
  const char* name;
};
// The numbers come from the SYS_ macros because they differ between architectures: read is 0 on
// x86-64 and 63 on arm64. An entry outside the #ifdef blocks must exist on each target, or the
// table does not compile.
const Named SystemCallNames[] = {
    {SYS_read, "read"},           {SYS_write, "write"},       {SYS_close, "close"},
    {SYS_openat, "openat"},       {SYS_fsync, "fsync"},       {SYS_fchmod, "fchmod"},
    {SYS_fchown, "fchown"},       {SYS_getdents64, "getdents64"},
    {SYS_faccessat, "faccessat"}, {SYS_renameat2, "renameat2"},
    {SYS_unlinkat, "unlinkat"},   {SYS_readlinkat, "readlinkat"}, {SYS_getrandom, "getrandom"},
    {SYS_ppoll, "ppoll"},         {SYS_ioctl, "ioctl"},       {SYS_rt_sigaction, "rt_sigaction"},
    {SYS_rt_sigprocmask, "rt_sigprocmask"}, {SYS_exit_group, "exit_group"}, {SYS_restart_syscall, "restart_syscall"},
    {SYS_fcntl, "fcntl"},         {SYS_lseek, "lseek"},       {SYS_nanosleep, "nanosleep"},
    {SYS_clock_nanosleep, "clock_nanosleep"}, {SYS_kill, "kill"}, {SYS_tgkill, "tgkill"},
    {SYS_sigaltstack, "sigaltstack"}, {SYS_gettid, "gettid"}, {SYS_getpid, "getpid"},
    {SYS_prctl, "prctl"},         {SYS_munmap, "munmap"},
    {SYS_mprotect, "mprotect"},   {SYS_clone, "clone"},       {SYS_futex, "futex"},
    {SYS_sched_yield, "sched_yield"}, {SYS_ftruncate, "ftruncate"}, {SYS_flock, "flock"},
    {SYS_flistxattr, "flistxattr"}, {SYS_fgetxattr, "fgetxattr"}, {SYS_fsetxattr, "fsetxattr"},
    {SYS_fremovexattr, "fremovexattr"}, {SYS_geteuid, "geteuid"}, {SYS_pread64, "pread64"},
    {SYS_pwrite64, "pwrite64"},         {SYS_linkat, "linkat"},
// Calls a 64-bit or a 32-bit machine has, not both.
#ifdef SYS_newfstatat
    {SYS_newfstatat, "newfstatat"},
#endif
#ifdef SYS_fstatat64
    {SYS_fstatat64, "fstatat64"},
#endif
#ifdef SYS_fstat
    {SYS_fstat, "fstat"},
#endif
#ifdef SYS_fstat64
    {SYS_fstat64, "fstat64"},
#endif
#ifdef SYS_mmap
    {SYS_mmap, "mmap"},
#endif
#ifdef SYS_mmap2
    {SYS_mmap2, "mmap2"},
#endif
#ifdef SYS_fcntl64
    {SYS_fcntl64, "fcntl64"},
#endif
#ifdef SYS__llseek
    {SYS__llseek, "_llseek"},
#endif
#ifdef SYS_statx
    {SYS_statx, "statx"},
#endif
#ifdef SYS_poll
    {SYS_poll, "poll"},
#endif
#ifdef SYS_renameat
    {SYS_renameat, "renameat"},
#endif
#ifdef SYS_faccessat2
    {SYS_faccessat2, "faccessat2"},
#endif
};

}  // namespace

bool StopForStepping(pid_t pid, std::string& why) {
  // PTRACE_SEIZE attaches without stopping the child, so the interrupt below and the wait for its
  // stop are both needed before it can be resumed. PTRACE_O_TRACESYSGOOD sets the 0x80 bit that
  // tells a system-call stop from a real SIGTRAP.
  if (ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0) {
    why = std::string("cannot trace the program (ptrace: ") + std::strerror(errno) + ")";
    return false;
  }
  if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0) {
    why = std::string("PTRACE_INTERRUPT: ") + std::strerror(errno);
    return false;
  }
  int status;
  return WaitForStop(pid, status, why);
}

long StepToNextSystemCall(pid_t pid, std::string& why) {
  int pass = 0;  // a signal to hand on to the child
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0) {
      why = std::string("PTRACE_SYSCALL: ") + std::strerror(errno);
      return -1;
    }
    // Cleared so that a signal is handed on once, not again at each later resume.
    pass = 0;
    int status;
    if (!WaitForStop(pid, status, why)) return -1;
    const int signal = WSTOPSIG(status);
    if (signal == SystemCallStop) {
      __ptrace_syscall_info info{};
      // Entry and exit stops carry the same signal number; info.op tells them apart. Success
      // returns a count of bytes, so 0 or less is a failure.
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
        why = std::string("PTRACE_GET_SYSCALL_INFO: ") + std::strerror(errno);
        return -1;
      }
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) return static_cast<long>(info.entry.nr);
      continue;  // the exit of a call: on to the next entry
    }
    // An event stop (status >> 16 set) passes nothing on; a signal is delivered.
    if ((status >> 16) == 0) pass = signal;
  }
}

void StopStepping(pid_t pid) { ptrace(PTRACE_DETACH, pid, nullptr, nullptr); }

// A number missing from the table still gives usable text: 9999 becomes "syscall 9999".
std::string SystemCallName(long number) {
  for (const Named& named : SystemCallNames)
    if (named.number == number) return named.name;
  return "syscall " + std::to_string(number);
}
