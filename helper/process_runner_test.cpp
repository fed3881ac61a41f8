#include "helper/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "helper/test_support.h"

namespace kova {

namespace {

using testing::TestFolder;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct FinishingCase {
  const char* name;
  const char* body;  // of a /bin/sh script
  std::optional<std::string> input;
  RunResult expected;
};

TEST(ProcessRunner, ToolsThatFinishInTime) {
  TestFolder folder;
  const FinishingCase cases[] = {
      {"output and error merged in order", "printf out; printf err >&2; printf more", std::nullopt,
       {0, "outerrmore"}},
      {"error only", "echo oops >&2", std::nullopt, {0, "oops\n"}},
      {"exit status kept", "echo done; exit 3", std::nullopt, {3, "done\n"}},
      {"input without a final line break", "cat", std::string("first\nsecond without end"),
       {0, "first\nsecond without end"}},
      {"empty input", "cat; echo end", std::string(""), {0, "end\n"}},
      {"absent input reads as an immediate end", "cat; echo end", std::nullopt, {0, "end\n"}},
      {"bad UTF-8 replaced", "printf 'a\\377b\\300'", std::nullopt, {0, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"}},
      {"good UTF-8 kept", "printf 'Gr\\303\\274\\303\\237e'", std::nullopt, {0, "Gr\xC3\xBC\xC3\x9F" "e"}},
      {"ended by a signal within the limit", "printf bye; kill -KILL $$", std::nullopt, {137, "bye"}},
      {"input the tool never reads", "exit 0", std::string(1 << 20, 'x'), {0, ""}},
      {"working folder", "pwd", std::nullopt, {0, "/\n"}},
  };
  for (const FinishingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tool = folder.script("tool.sh", c.body);
    EXPECT_EQ(ProcessRunner::execute(tool, {}, c.input, 10), c.expected);
  }
}

TEST(ProcessRunner, ArgumentsAndEnvironmentAreExactlyTheGivenOnes) {
  std::vector<std::string> arguments = {"%s|", "a b", "\"quoted\"", "", "$HOME", "-n"};
  EXPECT_EQ(ProcessRunner::execute("/usr/bin/printf", arguments, std::nullopt, 10),
            (RunResult{0, "a b|\"quoted\"||$HOME|-n|"}));
  // /usr/bin/env prints its whole environment: nothing of the test's own may reach the tool.
  EXPECT_EQ(ProcessRunner::execute("/usr/bin/env", {}, std::nullopt, 10),
            (RunResult{0, "PATH=/usr/bin:/bin:/usr/sbin:/sbin\nLC_ALL=C\n"}));
}

TEST(ProcessRunner, LargeInputAndOutputFlowTogether) {
  // More than a pipe holds in both directions: a runner that wrote the input before reading the
  // output would deadlock here.
  std::string input;
  for (int i = 0; i < 40000; ++i) input += "line " + std::to_string(i) + "\n";
  RunResult result = ProcessRunner::execute("/bin/cat", {}, input, 20);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output == input) << "output of " << result.output.size() << " bytes";
}

TEST(ProcessRunner, ToolGetsDefaultSignalHandling) {
  // A daemon ignores or blocks signals it handles on its queue; a tool it runs must not inherit
  // that, or it could not be terminated.
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &before);
  sigset_t blocked, beforeMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &blocked, &beforeMask);

  RunResult result = ProcessRunner::execute("/bin/grep", {"-E", "^Sig(Ign|Blk)", "/proc/self/status"},
                                            std::nullopt, 10);

  pthread_sigmask(SIG_SETMASK, &beforeMask, nullptr);
  sigaction(SIGTERM, &before, nullptr);
  // The C library keeps two of its own real-time signals ignored; the standard ones must all be
  // back to their defaults.
  ASSERT_EQ(result.status, 0);
  ASSERT_EQ(result.output.size(), 50u) << result.output;
  EXPECT_EQ(result.output.substr(0, 25), "SigBlk:\t0000000000000000\n");
  unsigned long long ignored = std::stoull(result.output.substr(33, 16), nullptr, 16);
  EXPECT_EQ(ignored & ((1ull << 31) - 1), 0u) << result.output;
}

TEST(ProcessRunner, ToolsThatCannotStart) {
  TestFolder folder;
  std::string notExecutable = folder.write("plain.txt", "#!/bin/sh\necho never\n");
  std::string noInterpreter = folder.script("broken.sh", "");
  folder.write("broken.sh", "#!/nonexistent/shell\necho never\n");
  const std::string tools[] = {folder / "missing", notExecutable, folder.path(), noInterpreter, ""};
  for (const std::string& tool : tools) {
    SCOPED_TRACE(tool);
    EXPECT_EQ(ProcessRunner::execute(tool, {"x"}, std::string("input"), 10), (RunResult{-1, ""}));
  }
}

struct OverrunCase {
  const char* name;
  const char* body;
  double limit;
  std::string output;
  double atLeast;  // seconds the run must take
  double below;    // seconds it must end within
};

TEST(ProcessRunner, ToolsThatOutliveTheirLimit) {
  TestFolder folder;
  const double grace = ProcessRunner::terminationGrace;
  const OverrunCase cases[] = {
      {"ends on SIGTERM with all it printed", "printf partial; exec /bin/sleep 30", 0.3, "partial",
       0.3, 0.3 + grace},
      {"ignores SIGTERM, ended by SIGKILL", "trap '' TERM; printf stubborn; exec /bin/sleep 30", 0.3,
       "stubborn", 0.3 + grace, 0.3 + grace + 1.5},
      {"closes its output and keeps running", "printf gone; exec >&- 2>&-; exec /bin/sleep 30", 0.3,
       "gone", 0.3, 0.3 + grace},
      {"closes its output, keeps running and ignores SIGTERM",
       "trap '' TERM; exec >&- 2>&-; exec /bin/sleep 30", 0.3, "", 0.3 + grace, 0.3 + grace + 1.5},
      {"no time at all", "exec /bin/sleep 30", -1, "", 0, grace},
  };
  for (const OverrunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tool = folder.script("slow.sh", c.body);
    auto start = std::chrono::steady_clock::now();
    RunResult result = ProcessRunner::execute(tool, {}, std::nullopt, c.limit);
    double took = secondsSince(start);
    EXPECT_EQ(result, (RunResult{-1, c.output}));
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
  }
}

// How the process that stands for the daemon ends once its tool is under way.
enum class DaemonEnd { endingItsChildren, killed };

// The daemon's side: runs `tool` through the runner on a thread of its own, as a look-up does,
// and once the tool has said it is under way through the FIFO `started`, ends the way `end` says.
// Ending its children, it then checks that the runner starts nothing more (status 0, else 1).
[[noreturn]] void standForTheDaemon(const std::string& tool, const std::string& started, DaemonEnd end) {
  std::thread run([tool] { ProcessRunner::execute(tool, {}, std::string("go\n"), 600); });
  {
    std::ifstream wait(started);  // opening a FIFO waits for its writer
    std::string line;
    std::getline(wait, line);
  }
  if (end == DaemonEnd::killed) ::raise(SIGKILL);
  ProcessRunner::endChildren();
  bool startsNothing = ProcessRunner::execute("/bin/echo", {"late"}, std::nullopt, 10) == RunResult{-1, ""};
  ::_exit(startsNothing ? 0 : 1);
}

struct ChildrenCase {
  const char* name;
  DaemonEnd end;
  const char* body;  // of the tool; $ALIVE and $STARTED are FIFOs in the test's folder
};

TEST(ProcessRunner, ToolsEndWithTheDaemon) {
  // Every process of a tool holds the FIFO "alive" open for writing: the test sees them all gone
  // when its reading end reports a hang-up. The tool reads its input before going on, and the
  // input is written only once the runner holds the tool.
  const ChildrenCase cases[] = {
      {"ending its children reaches a process the tool started", DaemonEnd::endingItsChildren,
       "exec 3>\"$ALIVE\"; read -r go; /bin/sleep 600 & echo started >\"$STARTED\"; exec /bin/sleep 600"},
      {"ending its children reaches a tool that ignores SIGTERM", DaemonEnd::endingItsChildren,
       "exec 3>\"$ALIVE\"; trap '' TERM; read -r go; echo started >\"$STARTED\"; exec /bin/sleep 600"},
      {"a killed daemon still takes its tool along", DaemonEnd::killed,
       "exec 3>\"$ALIVE\"; read -r go; echo started >\"$STARTED\"; exec /bin/sleep 600"},
  };
  for (const ChildrenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::string alive = folder / "alive", started = folder / "started";
    ASSERT_EQ(::mkfifo(alive.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
    std::string tool = folder.script("tool.sh", "ALIVE='" + alive + "'; STARTED='" + started + "'\n" + c.body);
    int watch = ::open(alive.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watch, 0);

    pid_t daemon = ::fork();
    ASSERT_GE(daemon, 0);
    if (daemon == 0) standForTheDaemon(tool, started, c.end);

    // A hang-up comes only once a writer has come and every one has gone.
    pollfd gone{watch, POLLIN, 0};
    int ready = ::poll(&gone, 1, 30000);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(gone.revents & POLLHUP) << "a process of the tool still runs";
    ::close(watch);

    if (ready != 1) ::kill(daemon, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(daemon, &wstatus, 0), daemon);
    if (c.end == DaemonEnd::killed) {
      EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << wstatus;
    } else {
      EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "status " << wstatus;
    }
  }
}

}  // namespace
}  // namespace kova
