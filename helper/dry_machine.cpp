#include "helper/dry_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "core/base/numbers.h"
#include "core/shieldhelper/daemon_checks.h"
#include "core/shieldhelper/helper_install.h"
#include "core/shieldhelper/packet_filter.h"
#include "helper/dry_files.h"
#include "helper/files.h"
#include "helper/system_info.h"

namespace kova {
namespace {

constexpr const char* pfctl = "/sbin/pfctl";
constexpr const char* rulesetWithAnchor =
    "scrub-anchor \"com.apple/*\" all fragment reassemble\n"
    "anchor \"com.apple/*\" all\n";
constexpr const char* rulesetWithoutAnchor =
    "scrub-anchor \"com.apple/*\" all fragment reassemble\n"
    "block drop in all\n";

// The rows of programs.txt: lines with at least three tab-separated fields. None when the file
// cannot be read.
std::optional<std::vector<std::vector<std::string>>> programRows(const std::string& path) {
  std::optional<std::string> content = DryFiles::readText(path);
  if (!content) return std::nullopt;
  std::vector<std::vector<std::string>> rows;
  for (std::vector<std::string>& fields : DryFiles::fieldsOfLines(*content, '\t')) {
    if (fields.size() >= 3) rows.push_back(std::move(fields));
  }
  return rows;
}

std::optional<int32_t> readPid(const std::string& field) {
  std::optional<int64_t> value = parseInt64(field);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<uint32_t> readUid(const std::string& field) {
  if (!field.empty() && field.front() == '-') return std::nullopt;
  std::optional<int64_t> value = parseInt64(field);
  if (!value || *value < 0 || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

}  // namespace

VariroDaemon::Clock DryMachine::clock() const {
  VariroDaemon::Clock reading;
  reading.wall = now ? *now : Date::now();
  reading.uptime = uptime ? *uptime : SystemInfo::uptime();
  reading.boot = boot ? *boot : SystemInfo::bootSession();
  return reading;
}

Calendar DryMachine::calendar() const { return zone ? *zone : Calendar::system(); }

std::string DryMachine::hostsPath() const { return at("/etc/hosts"); }

std::string DryMachine::statePath() const { return at("/state/state.json"); }

std::string DryMachine::helperPath() const { return root + VariroHelper::helperPath(); }

std::string DryMachine::plistPath() const { return root + VariroHelper::plistPath(); }

bool DryMachine::marker(const char* relative) const {
  struct stat status {};
  return ::lstat(at(relative).c_str(), &status) == 0;
}

RunResult DryMachine::run(const std::string& tool, const std::vector<std::string>& arguments,
                          const std::optional<std::string>& input) const {
  std::string command = "$ " + tool;
  for (const std::string& a : arguments) command += " " + a;
  record(command);
  if (input) {
    std::string shown;
    std::string_view rest = *input;
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      if (!line.empty()) {
        if (!shown.empty()) shown += "\n";
        shown += "  | ";
        shown += line;
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    record(shown);
  }

  if (tool != pfctl) return {0, ""};
  using Arguments = std::vector<std::string>;
  if (arguments == Arguments{"-E"}) {
    return {0, std::string("pf enabled\nToken : ") + simulatedToken + "\n"};
  }
  if (arguments == Arguments{"-s", "info"}) return {0, "Status: Enabled for 0 days 00:10:00\n"};
  if (arguments == Arguments{"-sr"}) {
    if (marker("/no-anchor")) return {0, rulesetWithoutAnchor};
    if (!marker("/no-rules")) return {0, rulesetWithAnchor};
    return {0, ""};
  }
  if (arguments == Arguments{"-f", "/etc/pf.conf"}) {
    std::error_code ignored;
    std::filesystem::remove_all(at("/no-rules"), ignored);
    return {0, ""};
  }
  if (arguments == Arguments{"-ss"}) {
    if (!marker("/states")) return {0, ""};
    return {0, std::string("ALL tcp 192.168.1.2:50000 -> ") + simulatedRemote +
                   ":443 ESTABLISHED:ESTABLISHED\n"};
  }
  return {0, ""};
}

std::vector<std::string> DryMachine::lookUp(const std::vector<std::string>& names) const {
  std::string entry = "# look up " + std::to_string(names.size()) + " names: ";
  for (size_t i = 0; i < names.size() && i < 4; ++i) entry += (i ? " " : "") + names[i];
  if (names.size() > 4) entry += " \xE2\x80\xA6";
  record(entry);

  if (realNames) return RealMachine::lookUpThrough(digPath, names);
  std::optional<std::string> dns = DryFiles::readText(at("/dns.txt"));
  if (!dns) return {};
  std::set<std::string> asked(names.begin(), names.end());
  std::vector<std::string> found;
  for (const std::vector<std::string>& fields : DryFiles::fieldsOfLines(*dns, ' ')) {
    if (asked.count(fields.front()) == 0) continue;
    found.insert(found.end(), fields.begin() + 1, fields.end());
  }
  return PacketFilter::addresses(found);
}

std::vector<RunningProgram> DryMachine::programs() const {
  std::vector<RunningProgram> listed;
  for (const std::vector<std::string>& row : programRows(at("/programs.txt")).value_or(
           std::vector<std::vector<std::string>>{})) {
    std::optional<int32_t> pid = readPid(row[0]);
    std::optional<uint32_t> uid = readUid(row[1]);
    if (pid && uid) listed.push_back(RunningProgram{*pid, *uid, row[2]});
  }
  return listed;
}

std::optional<std::string> DryMachine::identifier(const std::string& bundlePath) const {
  for (const std::vector<std::string>& row : programRows(at("/programs.txt")).value_or(
           std::vector<std::vector<std::string>>{})) {
    if (VariroDaemon::bundlePath(row[2]) != bundlePath) continue;
    if (row.size() >= 4) return row[3];
    break;
  }
  return RealMachine::readBundleIdentifier(bundlePath + "/Contents/Info.plist");
}

void DryMachine::kill(const RunningProgram& program, bool hard) const {
  std::string pidText = std::to_string(program.pid);
  record(std::string("# kill ") + (hard ? "-KILL " : "-TERM ") + pidText + " " + program.path);

  std::string path = at("/programs.txt");
  std::optional<std::vector<std::vector<std::string>>> rows = programRows(path);
  if (!rows) return;  // nothing can be told about the file, so nothing of it is thrown away
  std::string kept;
  for (const std::vector<std::string>& row : *rows) {
    bool survives = row[0] != pidText;
    if (!survives && !hard) {
      for (const std::string& field : row) survives = survives || field == "stubborn";
    }
    if (!survives) continue;
    for (size_t i = 0; i < row.size(); ++i) kept += (i ? "\t" : "") + row[i];
    kept += "\n";
  }
  if (kept.empty()) kept = "\n";
  // The file keeps its permissions; a failed write leaves it as it was.
  struct stat old {};
  const uint16_t mode = ::stat(path.c_str(), &old) == 0 ? static_cast<uint16_t>(old.st_mode & 0777) : 0644;
  try {
    Files::writeAtomically(kept, path, mode, std::nullopt);
  } catch (const Files::Error&) {
  }
}

void DryMachine::log(const std::string& message) const {
  record("# " + message);
  if (!quiet) {
    std::string line = message + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
}

void DryMachine::record(const std::string& line) const {
  std::string entry = line;
  if (entry.empty() || entry.back() != '\n') entry += "\n";
  std::string path = at("/commands.log");
  // Appending in one write keeps entries whole when a background look-up records at the same
  // time as the keeper; a missing log is created by its first entry.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::string_view rest = entry;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
}

}  // namespace kova
