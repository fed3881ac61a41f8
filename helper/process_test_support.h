// Programs started by the helper's tests: the built helper run dry as an unprivileged user, and
// the daemon started as a child process, read line by line while it runs.
//
// A dry run refuses root, so when the tests run as root the program is run as the user 65534
// (nobody) through setpriv, from a folder everyone can read, and what it works on is given to
// that user first (`giveAway`).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "helper/memory_test_support.h"

extern char** environ;

namespace kova::testing {

inline constexpr uid_t unprivilegedUser = 65534;

// What a program that ended left: its exit status (128 plus the signal when one ended it) and
// what it wrote on standard output and standard error.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The built helper: the kova-variro beside this test executable.
inline std::string builtHelper() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return (self.parent_path() / "kova-variro").string();
}

// The source tree: $KOVA_SOURCE_DIR, else the one this file was compiled from.
inline std::string sourceFolder() {
  const char* source = std::getenv("KOVA_SOURCE_DIR");
  if (source != nullptr && *source != '\0') return source;
  return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `argv` to be run as the unprivileged user when the test runs as root; as it stands otherwise.
inline std::vector<std::string> unprivileged(const std::vector<std::string>& argv) {
  if (::geteuid() != 0) return argv;
  std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

// Hands `folder` and everything under it to the unprivileged user (when the test may).
inline void giveAway(const std::string& folder) {
  if (::geteuid() != 0) return;
  ::lchown(folder.c_str(), unprivilegedUser, unprivilegedUser);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    ::lchown(entry.path().c_str(), unprivilegedUser, unprivilegedUser);
  }
}

// A small fixed environment with the home folder `home`, and the sanitizers' options when set.
inline std::vector<std::string> plainEnvironment(const std::string& home) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home, "LC_ALL=C"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// This process's environment with `extra` variables added.
inline std::vector<std::string> inheritedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** at = environ; *at != nullptr; ++at) env.emplace_back(*at);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

inline std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (const std::string& t : texts) out.push_back(const_cast<char*>(t.c_str()));
  out.push_back(nullptr);
  return out;
}

// A program running beside the test. Its standard output and standard error go into one pipe
// that the test reads line by line; its standard input is empty. Every wait has a limit, so a
// program that hangs fails the test instead of holding it up; a program still running when this
// goes is killed.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envs = pointers(env);
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envs.data()) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    out_ = ends[0];
  }
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      int ignored = 0;
      ::waitpid(pid_, &ignored, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // Every line the program wrote so far, as far as the test has read.
  const std::vector<std::string>& lines() const { return lines_; }
  std::string output() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all + partial_;
  }

  // Reads until the program writes the line `line`; false when its output ends or `limit` passes
  // first.
  bool waitForLine(const std::string& line, std::chrono::milliseconds limit) {
    for (std::size_t seen = 0;;) {
      for (; seen < lines_.size(); ++seen) {
        if (lines_[seen] == line) return true;
      }
      if (!readSome(limit)) return false;
    }
  }

  void signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
  }

  // Waits up to `limit` for the program to end, reading its output meanwhile; its status, or -1
  // when it did not end in time (it is then killed).
  int wait(std::chrono::milliseconds limit) {
    if (status_ >= 0 || pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (readSome(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
    }
    for (;;) {
      int status = 0;
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      if (done < 0 && errno != EINTR) return -1;
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      // The output has ended but the process has not been reaped yet: wait for it a moment.
      ::poll(nullptr, 0, 5);
    }
  }

 private:
  // Reads what comes within `limit`; false when the output has ended or nothing came in time.
  bool readSome(std::chrono::milliseconds limit) {
    if (out_ < 0) return false;
    pollfd fd{out_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long long>(0, limit.count())));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      return false;
    }
    partial_.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
      lines_.push_back(partial_.substr(0, end));
      partial_.erase(0, end + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::vector<std::string> lines_;
  std::string partial_;
};

// Runs `argv` with `env` and collects standard output and standard error apart until both end.
// A program that runs longer than `limit` is killed, and the status is then -1. With `closeOut`
// standard output is a pipe that nobody reads: its reading end is closed at once.
inline Outcome runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          std::chrono::milliseconds limit = std::chrono::seconds(60),
                          bool closeOut = false) {
  Outcome outcome;
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return outcome;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<char*> args = pointers(argv);
  std::vector<char*> envs = pointers(env);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envs.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (closeOut) {
    ::close(outPipe[0]);
    outPipe[0] = -1;
  }
  if (spawned == 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    bool late = false;
    for (int open = closeOut ? 1 : 2; open > 0;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        late = true;
        ::kill(pid, SIGKILL);
        break;
      }
      const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = late ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (outPipe[0] >= 0) ::close(outPipe[0]);
  ::close(errPipe[0]);
  return outcome;
}

}  // namespace kova::testing
