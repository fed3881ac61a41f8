// The shield helper's one door to the computer.
//
// Every reading and every effect of the helper goes through a `Machine`: the clocks, the
// calendar, the places of its files, the system tools it runs, name look-ups, the running
// programs, bundle identifiers, signals and its log. The keeper is written once against this
// interface and behaves the same over both implementations: `RealMachine` acts on the computer,
// `DryMachine` stands in for it inside a dry-run folder. All decisions are pure functions of the
// core; a machine only supplies readings and carries out effects.
//
// Threads: the keeper uses its machine on its serial queue, and calls `lookUp` from a background
// thread at the same time. Implementations therefore keep no mutable state outside a lock, and
// every operation is const. Copies of a machine (or shared pointers to one) may be used from
// several threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/shieldhelper/daemon_clock.h"
#include "helper/process_runner.h"

namespace kova {

// One running program.
struct RunningProgram {
  int32_t pid = 0;   // process identifier
  uint32_t uid = 0;  // user who owns the process (its effective user id)
  std::string path;  // absolute path of the process's executable

  friend bool operator==(const RunningProgram&, const RunningProgram&) = default;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // A fresh reading every time: `wall` is the current wall-clock time; `uptime` counts seconds
  // on a clock that only moves forward within one boot session and is never moved when the time
  // is set; `boot` names the boot session and changes at every restart. Neither `uptime` nor
  // `boot` is ever derived from `wall`.
  virtual VariroDaemon::Clock clock() const = 0;

  // A Gregorian calendar in the time zone in force now; a change of the system's zone is seen
  // at the next call.
  virtual Calendar calendar() const = 0;

  // Where the hosts file, the state file, the installed helper and its launchd property list
  // are. Callers read them whenever they need them and never cache them.
  virtual std::string hostsPath() const = 0;
  virtual std::string statePath() const = 0;
  virtual std::string helperPath() const = 0;
  virtual std::string plistPath() const = 0;

  // Runs the tool (an absolute path) once with exactly these arguments. Present input is the
  // tool's whole standard input, as UTF-8; absent input is an empty standard input. The result's
  // output is standard output and standard error together; its status is the exit status, or -1
  // when the tool did not start or did not finish in time. Never throws. Packet-filter answers
  // keep the shape of /sbin/pfctl's own output.
  virtual RunResult run(const std::string& tool, const std::vector<std::string>& arguments,
                        const std::optional<std::string>& input) const = 0;

  // The public IPv4 and IPv6 addresses the names resolve to, as `PacketFilter::addresses` gives
  // them (each once, ascending). Never fails: a name that does not resolve adds nothing, and no
  // names give no addresses. May take seconds.
  virtual std::vector<std::string> lookUp(const std::vector<std::string>& names) const = 0;

  // The running programs whose executables lie inside an app bundle (".app/Contents/MacOS/").
  virtual std::vector<RunningProgram> programs() const = 0;

  // The bundle identifier that the app bundle at this path declares; none when it cannot be
  // told.
  virtual std::optional<std::string> identifier(const std::string& bundlePath) const = 0;

  // Asks the program to quit (SIGTERM), or with `hard` ends it (SIGKILL). Reports nothing back:
  // a later `programs` shows whether it ended.
  virtual void kill(const RunningProgram& program, bool hard) const = 0;

  // Records one whole line of the helper's log.
  virtual void log(const std::string& message) const = 0;

  // `run` with the input absent: for every command that takes nothing on standard input.
  RunResult runWithoutInput(const std::string& tool, const std::vector<std::string>& arguments) const {
    return run(tool, arguments, std::nullopt);
  }
};

}  // namespace kova
