// Running one system tool within a time limit.
//
// The helper runs as root, so every tool gets the same small, fixed world: an environment of
// exactly PATH=/usr/bin:/bin:/usr/sbin:/sbin and LC_ALL=C, the working folder "/", standard input
// from the given text (or from the null device), and standard output and standard error merged
// into one pipe, so the output keeps the order in which the tool wrote it. Signal dispositions
// and the signal mask are reset to the defaults in the tool, and no descriptor of the helper
// leaks into it.
//
// The tools end with the helper: each leads a process group of its own, and `endChildren`,
// which the daemon calls as it ends, kills the group of every tool still running. Should the
// helper end without it (a crash, SIGKILL), each tool is killed by the kernel as the thread that
// started it ends (it blocks in `execute` for the whole run).
//
// The time limit covers the whole run: the tool must end its output and exit within it. A tool
// that outlives the limit is asked to terminate (SIGTERM), given `terminationGrace` seconds,
// then killed (SIGKILL); the call returns as soon as it has died. The caller's thread blocks
// for the run; the input is written from a thread of its own so that a tool which prints before
// it reads cannot deadlock against the writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kova {

// What one run of a tool gave.
struct RunResult {
  // The tool's exit status when it finished within the limit; 128 + the signal number when a
  // signal ended it within the limit; -1 when it could not be started or outlived its limit.
  int32_t status = -1;
  // Standard output and standard error, interleaved as written, decoded as UTF-8 with U+FFFD
  // for every invalid byte sequence. Empty when the tool could not be started.
  std::string output;

  friend bool operator==(const RunResult&, const RunResult&) = default;
};

namespace ProcessRunner {

// The PATH every tool is given.
inline constexpr const char* toolPath = "/usr/bin:/bin:/usr/sbin:/sbin";
// Seconds between SIGTERM and SIGKILL for a tool that outlives its limit.
inline constexpr double terminationGrace = 2.0;

// Runs `tool` (an absolute path) once with exactly `arguments` (argv[0] is the tool path).
// `input`, when present, is the tool's whole standard input; when absent the tool reads an
// immediate end of input. `limit` is in seconds (NaN or a negative limit counts as 0). Never
// throws: a tool that is missing, not executable or refused gives (-1, ""); a tool stopped for
// running too long gives -1 with what it printed until it died.
RunResult execute(const std::string& tool, const std::vector<std::string>& arguments,
                  const std::optional<std::string>& input, double limit);

// Kills (SIGKILL) the process group of every tool that a run started and has not yet reaped,
// and from then on `execute` starts nothing: a tool caught starting is killed at once and the
// run gives (-1, ""). For the end of the process; may be called from any thread, and returns
// without waiting for the tools to die.
void endChildren();

}  // namespace ProcessRunner
}  // namespace kova
