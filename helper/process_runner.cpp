#include "helper/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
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
#include <thread>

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

// The tool's process, seen through a pid descriptor when the kernel offers one (so the wait for
// its exit can be polled together with its output) and through short sleeps otherwise.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) pidfd_.reset(static_cast<int>(fd));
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

  bool exited() const { return exited_; }
  int32_t status() const { return status_; }
  // The descriptor that becomes readable when the process exits; -1 when there is none.
  int pollDescriptor() const { return exited_ ? -1 : pidfd_.get(); }

  // Reaps the process when it has exited; true once it has.
  bool check() {
    if (exited_) return true;
    int wstatus = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &wstatus, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
      exited_ = true;
      status_ = exitStatus(wstatus);
      pidfd_.reset();
    } else if (r < 0) {
      // Someone else reaped it (the child no longer exists for us); treat it as gone.
      exited_ = true;
      status_ = -1;
      pidfd_.reset();
    }
    return exited_;
  }

  // Waits without limit; used only after SIGKILL.
  void waitForExit() {
    if (exited_) return;
    int wstatus = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &wstatus, 0);
    } while (r < 0 && errno == EINTR);
    exited_ = true;
    status_ = r == pid_ ? exitStatus(wstatus) : -1;
    pidfd_.reset();
  }

  // Sends a signal while the process has not been reaped (so its pid cannot have been reused).
  void signal(int sig) const {
    if (!exited_) ::kill(pid_, sig);
  }

 private:
  pid_t pid_;
  Descriptor pidfd_;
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

// posix_spawn settings, destroyed on every path.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool actionsReady = false;
  bool attributesReady = false;
  ~SpawnSettings() {
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    if (attributesReady) posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

RunResult execute(const std::string& tool, const std::vector<std::string>& arguments,
                  const std::optional<std::string>& input, double limit) {
  try {
    if (!(limit > 0)) limit = 0;

    Descriptor outputRead, outputWrite, inputRead, inputWrite;
    if (!makePipe(outputRead, outputWrite)) return {-1, ""};
    if (input && !makePipe(inputRead, inputWrite)) return {-1, ""};

    SpawnSettings settings;
    if (posix_spawn_file_actions_init(&settings.actions) != 0) return {-1, ""};
    settings.actionsReady = true;
    if (posix_spawnattr_init(&settings.attributes) != 0) return {-1, ""};
    settings.attributesReady = true;

    posix_spawn_file_actions_t* actions = &settings.actions;
    bool ok = true;
    if (input) {
      ok = ok && posix_spawn_file_actions_adddup2(actions, inputRead.get(), 0) == 0;
    } else {
      ok = ok && posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    }
    ok = ok && posix_spawn_file_actions_adddup2(actions, outputWrite.get(), 1) == 0;
    ok = ok && posix_spawn_file_actions_adddup2(actions, outputWrite.get(), 2) == 0;
    ok = ok && posix_spawn_file_actions_addclosefrom_np(actions, 3) == 0;
    ok = ok && posix_spawn_file_actions_addchdir_np(actions, "/") == 0;

    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ok = ok && posix_spawnattr_setsigmask(&settings.attributes, &noSignals) == 0;
    ok = ok && posix_spawnattr_setsigdefault(&settings.attributes, &allSignals) == 0;
    ok = ok && posix_spawnattr_setflags(&settings.attributes,
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    if (!ok) return {-1, ""};

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string pathVariable = std::string("PATH=") + toolPath;
    std::string localeVariable = "LC_ALL=C";
    char* envp[] = {pathVariable.data(), localeVariable.data(), nullptr};

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, tool.c_str(), actions, &settings.attributes, argv.data(), envp);
    // The tool's ends of the pipes belong to the tool now (or to nobody).
    outputWrite.reset();
    inputRead.reset();
    if (spawned != 0) return {-1, ""};

    Child child(pid);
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

}  // namespace kova::ProcessRunner
