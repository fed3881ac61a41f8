// A scripted machine for the keeper's tests: it answers /sbin/pfctl from a table, lists the
// programs it is given, and records every command, kill and log line in one list, in the order
// they happened.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helper/machine.h"

namespace kova::testing {

class FakeMachine : public Machine {
 public:
  VariroDaemon::Clock now{Date(0), 1000, "boot-1"};
  Calendar zone = Calendar::utc();
  std::string folder = "/nowhere";
  // Answers of /sbin/pfctl by argument list; any other command answers {0, ""}.
  mutable std::map<std::vector<std::string>, RunResult> pf;
  // When set, the answer to "-sr" once "-f /etc/pf.conf" has reloaded the main ruleset.
  std::optional<RunResult> reloadedRuleset;
  // What `lookUp` answers, whatever the names.
  std::vector<std::string> found;
  std::vector<RunningProgram> running;
  // Bundle identifiers by bundle path.
  std::map<std::string, std::string> identifiers;

  // "$ tool arg…" with "  | input" after it when input was given, "kill -TERM <pid>" or
  // "kill -KILL <pid>", "look up <names…>" and "# message".
  mutable std::vector<std::string> events;
  mutable int listings = 0;

  FakeMachine() {
    // A filter that is enabled, takes a reference and evaluates the system's anchors.
    pf[{"-s", "info"}] = {0, "Status: Enabled for 0 days 00:10:00\n"};
    pf[{"-E"}] = {0, "pf enabled\nToken : 42\n"};
    pf[{"-sr"}] = {0, "anchor \"com.apple/*\" all\n"};
  }

  VariroDaemon::Clock clock() const override { return now; }
  Calendar calendar() const override { return zone; }
  std::string hostsPath() const override { return folder + "/hosts"; }
  std::string statePath() const override { return folder + "/state/state.json"; }
  std::string helperPath() const override { return folder + "/helper"; }
  std::string plistPath() const override { return folder + "/helper.plist"; }

  RunResult run(const std::string& tool, const std::vector<std::string>& arguments,
                const std::optional<std::string>& input) const override {
    std::string line = "$ " + tool;
    for (const std::string& a : arguments) line += " " + a;
    events.push_back(line);
    if (input) events.push_back("  | " + *input);
    if (tool != "/sbin/pfctl") return {0, ""};
    if (arguments == std::vector<std::string>{"-f", "/etc/pf.conf"} && reloadedRuleset) {
      pf[{"-sr"}] = *reloadedRuleset;
    }
    auto answer = pf.find(arguments);
    return answer == pf.end() ? RunResult{0, ""} : answer->second;
  }

  std::vector<std::string> lookUp(const std::vector<std::string>& names) const override {
    std::string line = "look up";
    for (const std::string& n : names) line += " " + n;
    events.push_back(line);
    return found;
  }

  std::vector<RunningProgram> programs() const override {
    ++listings;
    return running;
  }

  std::optional<std::string> identifier(const std::string& bundlePath) const override {
    auto id = identifiers.find(bundlePath);
    if (id == identifiers.end()) return std::nullopt;
    return id->second;
  }

  void kill(const RunningProgram& program, bool hard) const override {
    events.push_back(std::string(hard ? "kill -KILL " : "kill -TERM ") + std::to_string(program.pid));
  }

  void log(const std::string& message) const override { events.push_back("# " + message); }

  // The events since the last call.
  std::vector<std::string> take() const {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
};

}  // namespace kova::testing
