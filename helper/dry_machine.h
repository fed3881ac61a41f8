// The machine that stands in for the computer inside a dry-run folder.
//
// Started by an ordinary user with `--root <folder>`, the helper keeps its whole block inside
// that folder and changes nothing on the computer: every system tool it would run is written to
// the folder's command log instead, name look-ups are answered from `dns.txt`, the running
// programs are listed from `programs.txt`, and the packet filter's answers are simulated, shaped
// by marker files. A person or a test drives the keeper by editing plain files and reads back
// exactly what the helper would have done.
//
// The folder (every path is `root` followed by the text shown):
//   /etc/hosts, /state/state.json   the hosts file and the state file
//   <helper path>, <plist path>     the installed helper and its launchd property list
//   /commands.log                   one entry per line:
//                                     "$ <tool> <arguments…>"           a command
//                                     "  | <line>"                      each non-empty input line
//                                     "# <message>"                     a log line
//                                     "# kill -TERM <pid> <path>"       a kill (-KILL when hard)
//                                     "# look up <n> names: <first four> …"
//   /dns.txt                        "<name> <address> <address>…" per line, fields at spaces
//   /programs.txt                   "<pid>\t<uid>\t<path>[\t<bundle id>][\t…]" per line; a field
//                                   "stubborn" marks a program that survives a soft kill
//   /no-anchor                      marker: the main ruleset lacks the system anchor
//   /no-rules                       marker: the main ruleset is empty until reloaded
//   /states                         marker: the filter holds one established connection
// A marker counts when anything exists at its path. Lines of the text files end at any line
// break and empty lines are skipped; every operation reads the files afresh.
//
// A `DryMachine` is a plain value made once by the command line; all changing state lives in
// the folder. No operation fails or throws: unreadable files count as empty and failed writes
// are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "helper/machine.h"
#include "helper/real_machine.h"

namespace kova {

class DryMachine : public Machine {
 public:
  // The dry-run folder, as the command line standardized it.
  std::string root;
  // Fixed readings of the clock (from --now, --uptime, --boot); absent means the real ones.
  std::optional<Date> now;
  std::optional<double> uptime;
  std::optional<std::string> boot;
  // The calendar's time zone (from --tz); absent means the system's zone at each reading.
  std::optional<Calendar> zone;
  // Ask the real name servers through dig instead of reading dns.txt (from --real-names).
  bool realNames = false;
  // When on, `log` does not print on standard output.
  bool quiet = false;
  // The dig that `realNames` runs.
  std::string digPath = RealMachine::defaultDigPath;

  // The simulated reference number in the answer to "pfctl -E", and the remote address of the
  // simulated connection in the answer to "pfctl -ss".
  static constexpr const char* simulatedToken = "7311225093155581952";
  static constexpr const char* simulatedRemote = "203.0.113.80";

  DryMachine() = default;
  explicit DryMachine(std::string rootFolder) : root(std::move(rootFolder)) {}

  // wall: `now` or the current time; uptime: `uptime` or the boot-time clock; boot: `boot` or
  // the real boot session. With all three set every reading is the same.
  VariroDaemon::Clock clock() const override;
  Calendar calendar() const override;
  std::string hostsPath() const override;
  std::string statePath() const override;
  std::string helperPath() const override;
  std::string plistPath() const override;

  // Records the command and its input, then answers as the tool would: status 0 always, empty
  // output for every tool but "/sbin/pfctl", whose answers follow the markers:
  //   -E                 "pf enabled" and "Token : <simulatedToken>"
  //   -s info            "Status: Enabled for 0 days 00:10:00"
  //   -sr                with no-anchor: a ruleset without the anchor line; else without
  //                      no-rules: the ruleset with `anchor "com.apple/*" all`; else nothing
  //   -f /etc/pf.conf    removes no-rules; nothing
  //   -ss                with states: one established connection to <simulatedRemote>
  //   anything else      nothing
  RunResult run(const std::string& tool, const std::vector<std::string>& arguments,
                const std::optional<std::string>& input) const override;

  // Records the look-up (the number of names asked and the first four), then answers
  // `PacketFilter::addresses` of every address dns.txt gives for one of the names (exact text),
  // or, with `realNames`, what `RealMachine::lookUpThrough` finds (its dig runs unrecorded).
  std::vector<std::string> lookUp(const std::vector<std::string>& names) const override;

  // One program per row of programs.txt (a line of three or more fields), in file order; a row
  // whose pid or uid does not read as its integer type is left out.
  std::vector<RunningProgram> programs() const override;

  // The fourth field of the first row whose executable belongs to this bundle, unchecked; when
  // that row has no fourth field, or no row matches, the identifier read from the bundle's real
  // Contents/Info.plist (outside the folder, without a cache).
  std::optional<std::string> identifier(const std::string& bundlePath) const override;

  // Records the kill, then rewrites programs.txt atomically: the rows whose pid field is, as
  // text, the program's pid go, except those marked "stubborn" on a soft kill; the other rows
  // stay, rejoined by single tabs, one per line. A programs.txt that cannot be read is left as
  // it is.
  void kill(const RunningProgram& program, bool hard) const override;

  // Records "# " and the message, then prints the message on standard output unless `quiet`.
  void log(const std::string& message) const override;

  // The one writer of the command log: appends the line (and a line break when it has none).
  void record(const std::string& line) const;

 private:
  std::string at(const char* relative) const { return root + relative; }
  bool marker(const char* relative) const;
};

}  // namespace kova
