#include "helper/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/descriptor.h"
#include "core/base/numbers.h"
#include "core/base/text.h"

namespace kova::ProcessRunner {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The descriptor moved to a number above 2, close-on-exec. A daemon may start with its standard
// descriptors closed, so a fresh pipe can land on 0, 1 or 2; dup2 onto the same number would
// then keep the close-on-exec flag and the tool would lose that stream.
bool moveAboveStandard(Descriptor& d) {
  if (d.get() > 2) return true;
  int moved = ::fcntl(d.get(), F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return false;
  d.reset(moved);
  return true;
}

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  return moveAboveStandard(readEnd) && moveAboveStandard(writeEnd);
}

bool setNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int pollTimeoutMs(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<int>(clampToInt64(std::ceil(seconds * 1000.0), 0, INT_MAX, 0));
}

// Writes the input to the tool's standard input and closes it. It stops early when the tool
// closes its end (EPIPE; SIGPIPE is blocked on this thread, so it cannot end the helper) or when
// `stop` is signalled because the run is over.
void writeInput(Descriptor pipe, std::string bytes, int stop) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  size_t written = 0;
  while (written < bytes.size()) {
    pollfd fds[2] = {{pipe.get(), POLLOUT, 0}, {stop, POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;
    ssize_t n = ::write(pipe.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // A SIGPIPE left pending on this thread is discarded when the thread ends.
}

// Decodes the status of a process that has exited.
int32_t exitStatus(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// The children started and not yet reaped, so that `endChildren` reaches every one. A child
// leaves the list only as it is reaped, under the same lock under which `endChildren` signals,
// so a process id signalled there always still belongs to a child of ours.
struct Children {
  std::mutex lock;
  std::vector<pid_t> live;
  bool ended = false;
};

Children& children() {
  // Never destroyed: a run may still be under way on another thread while the process exits.
  static Children* all = new Children;
  return *all;
}

// The child's process group (each tool leads its own) and the child itself, in case it left
// the group.
void killTool(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

// The tool's process, seen through a pid descriptor when the kernel offers one (so the wait for
// its exit can be polled together with its output) and through short sleeps otherwise.
class Child {
 public:
  // Tracks the child for `endChildren`; once that has run, the child is killed at once and
  // `tracked` is false.
  explicit Child(pid_t pid) : pid_(pid) {
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) pidfd_.reset(static_cast<int>(fd));
    Children& all = children();
    std::lock_guard<std::mutex> hold(all.lock);
    if (all.ended) {
      killTool(pid_);
    } else {
      all.live.push_back(pid_);
      tracked_ = true;
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // A run left early (only through an exception) still leaves no process behind.
  ~Child() {
    if (!exited_) {
      ::kill(pid_, SIGKILL);
      waitForExit();
    }
  }

  bool tracked() const { return tracked_; }
  bool exited() const { return exited_; }
  int32_t status() const { return status_; }
  // The descriptor that becomes readable when the process exits; -1 when there is none.
  int pollDescriptor() const { return exited_ ? -1 : pidfd_.get(); }

  // Reaps the process when it has exited; true once it has.
  bool check() { return exited_ || awaitExit(WNOHANG); }

  // Waits without limit; used only after SIGKILL.
  void waitForExit() {
    if (!exited_) awaitExit(0);
  }

  // Sends a signal while the process has not been reaped (so its pid cannot have been reused).
  void signal(int sig) const {
    if (!exited_) ::kill(pid_, sig);
  }

 private:
  // Looks for the exit (waiting for it unless `flags` holds WNOHANG) without reaping, then reaps.
  bool awaitExit(int flags) {
    siginfo_t info{};
    int r;
    do {
      r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | flags);
    } while (r < 0 && errno == EINTR);
    // An error means someone else reaped it (the child no longer exists for us): it is gone.
    if (r == 0 && info.si_pid != pid_) return false;
    reap(r == 0);
    return true;
  }

  // Reaps the exited process (when it is ours to reap) and takes it off the list.
  void reap(bool ours) {
    Children& all = children();
    std::lock_guard<std::mutex> hold(all.lock);
    std::erase(all.live, pid_);
    int wstatus = 0;
    pid_t r = -1;
    if (ours) {
      do {
        r = ::waitpid(pid_, &wstatus, WNOHANG);
      } while (r < 0 && errno == EINTR);
    }
    exited_ = true;
    status_ = r == pid_ ? exitStatus(wstatus) : -1;
    pidfd_.reset();
  }

  pid_t pid_;
  Descriptor pidfd_;
  bool tracked_ = false;
  bool exited_ = false;
  int32_t status_ = -1;
};

// Reads the merged output and watches for the exit until both happened (or, with `untilExit`,
// until the process exited) or `deadline` (seconds after `start`) passed. Returns true when it
// ended for the first reason.
bool follow(Child& child, Descriptor& output, bool& outputEnded, std::string& bytes,
            Clock::time_point start, double deadline, bool untilExit) {
  char buffer[65536];
  for (;;) {
    child.check();
    if (child.exited() && (outputEnded || untilExit)) return true;
    double remaining = deadline - secondsSince(start);
    if (remaining <= 0) return false;

    pollfd fds[2];
    nfds_t count = 0;
    int outputIndex = -1;
    if (!outputEnded) {
      outputIndex = static_cast<int>(count);
      fds[count++] = {output.get(), POLLIN, 0};
    }
    int childFd = child.pollDescriptor();
    int timeout = pollTimeoutMs(remaining);
    if (!child.exited()) {
      if (childFd >= 0) {
        fds[count++] = {childFd, POLLIN, 0};
      } else {
        // No pid descriptor: look again at the exit every few milliseconds.
        timeout = std::min(timeout, 10);
      }
    }
    int ready = ::poll(fds, count, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (outputIndex >= 0 && fds[outputIndex].revents != 0) {
      ssize_t n = ::read(output.get(), buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The end of the output; a failed read counts as the end too.
        outputEnded = true;
      }
    }
  }
}

// What is left in the pipe once the tool has died: everything it wrote is there, but a process
// it started may still hold the pipe open, so the end of the output is not waited for.
void drain(Descriptor& output, bool outputEnded, std::string& bytes) {
  if (outputEnded || !setNonBlocking(output.get())) return;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(output.get(), buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

// The thread that writes the input; stopped and joined on every way out of a run.
class InputWriter {
 public:
  InputWriter() = default;
  InputWriter(const InputWriter&) = delete;
  InputWriter& operator=(const InputWriter&) = delete;
  ~InputWriter() { finish(); }

  // False when the thread could not be made.
  bool start(Descriptor pipe, const std::string& input) {
    stop_.reset(::eventfd(0, EFD_CLOEXEC));
    if (!stop_.valid() || !setNonBlocking(pipe.get())) return false;
    try {
      thread_ = std::thread(writeInput, std::move(pipe), input, stop_.get());
    } catch (...) {
      return false;
    }
    return true;
  }

  void finish() {
    if (!thread_.joinable()) return;
    uint64_t one = 1;
    ssize_t n;
    do {
      n = ::write(stop_.get(), &one, sizeof one);
    } while (n < 0 && errno == EINTR);
    thread_.join();
  }

 private:
  Descriptor stop_;
  std::thread thread_;
};

// What the forked process needs to become the tool, all made before the fork: after it, only
// async-signal-safe calls may be made.
struct ToolStart {
  const char* tool;
  char* const* argv;
  char* const* envp;
  int input;   // the read end of the input pipe; -1 for the null device
  int output;  // the write end of the output pipe
  int report;  // where a failure to start is written (its errno), close-on-exec
  pid_t parent;
};

// The forked process: every signal is blocked (the parent blocked them for the fork) until the
// dispositions are back to their defaults, so no handler of the helper runs in it.
[[noreturn]] void becomeTool(const ToolStart& plan) {
  int report = plan.report;
  auto fail = [&report](int error) {
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  };
  // A group of its own, so that `endChildren` reaches whatever the tool starts; and death with
  // the thread that started it, should the helper end without `endChildren` (a crash, SIGKILL).
  if (::setpgid(0, 0) != 0) fail(errno);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
  if (::getppid() != plan.parent) ::_exit(127);  // the helper ended before the signal was set

  int input = plan.input;
  if (input < 0 && (input = ::open("/dev/null", O_RDONLY)) < 0) fail(errno);
  if (input != 0 && ::dup2(input, 0) < 0) fail(errno);
  if (::dup2(plan.output, 1) < 0 || ::dup2(plan.output, 2) < 0) fail(errno);
  if (report != 3) {
    if (::dup2(report, 3) < 0) fail(errno);
    report = 3;
    if (::fcntl(report, F_SETFD, FD_CLOEXEC) != 0) fail(errno);
  }
  ::closefrom(4);
  if (::chdir("/") != 0) fail(errno);

  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    // The C library refuses its own internal signals; they keep what it set.
    ::sigaction(sig, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  ::execve(plan.tool, plan.argv, plan.envp);
  fail(errno);
  ::_exit(127);
}

// Forks and runs the tool; the process id once it runs the tool, or -1 when it could not be
// started (the process that failed is reaped).
pid_t startTool(const ToolStart& plan, Descriptor& reportRead, Descriptor& reportWrite) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t pid = ::fork();
  if (pid == 0) becomeTool(plan);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  reportWrite.reset();
  if (pid < 0) return -1;

  // The report pipe reads an end of input once the tool runs (it is close-on-exec), or the
  // errno of what failed before.
  int error = 0;
  size_t got = 0;
  while (got < sizeof error) {
    ssize_t n = ::read(reportRead.get(), reinterpret_cast<char*>(&error) + got, sizeof error - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == 0) return pid;
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

}  // namespace

RunResult execute(const std::string& tool, const std::vector<std::string>& arguments,
                  const std::optional<std::string>& input, double limit) {
  try {
    if (!(limit > 0)) limit = 0;

    Descriptor outputRead, outputWrite, inputRead, inputWrite, reportRead, reportWrite;
    if (!makePipe(outputRead, outputWrite)) return {-1, ""};
    if (input && !makePipe(inputRead, inputWrite)) return {-1, ""};
    if (!makePipe(reportRead, reportWrite)) return {-1, ""};

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string pathVariable = std::string("PATH=") + toolPath;
    std::string localeVariable = "LC_ALL=C";
    char* envp[] = {pathVariable.data(), localeVariable.data(), nullptr};

    ToolStart plan{tool.c_str(),      argv.data(),       envp,      input ? inputRead.get() : -1,
                   outputWrite.get(), reportWrite.get(), ::getpid()};
    pid_t pid = startTool(plan, reportRead, reportWrite);
    // The tool's ends of the pipes belong to the tool now (or to nobody).
    outputWrite.reset();
    inputRead.reset();
    if (pid < 0) return {-1, ""};

    Child child(pid);
    if (!child.tracked()) {
      // The runner has ended: the tool was killed as it started.
      child.waitForExit();
      return {-1, ""};
    }
    auto start = Clock::now();

    InputWriter writer;
    if (input && !writer.start(std::move(inputWrite), *input)) {
      // The input cannot be delivered; the tool must not act on an input it never got.
      child.signal(SIGKILL);
      child.waitForExit();
      return {-1, ""};
    }

    std::string bytes;
    bool outputEnded = false;
    bool inTime = follow(child, outputRead, outputEnded, bytes, start, limit, false);
    if (!inTime) {
      child.signal(SIGTERM);
      follow(child, outputRead, outputEnded, bytes, start, limit + terminationGrace, true);
      if (!child.exited()) {
        child.signal(SIGKILL);
        child.waitForExit();
      }
      drain(outputRead, outputEnded, bytes);
    }
    writer.finish();

    return {inTime ? child.status() : -1, unicode::decodeUTF8Lossy(bytes)};
  } catch (...) {
    return {-1, ""};
  }
}

void endChildren() {
  Children& all = children();
  std::lock_guard<std::mutex> hold(all.lock);
  all.ended = true;
  for (pid_t pid : all.live) killTool(pid);
}

}  // namespace kova::ProcessRunner
