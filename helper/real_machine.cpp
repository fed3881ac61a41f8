#include "helper/real_machine.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/base/text.h"
#include "core/shieldhelper/helper_install.h"
#include "core/shieldhelper/packet_filter.h"
#include "helper/bundle_info.h"
#include "helper/system_info.h"
#include "helper/system_zone.h"
#include "helper/work_pool.h"

namespace kova {
namespace {

constexpr std::string_view bundleExecutableFolder = ".app/Contents/MacOS/";

bool isLookUpName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  if (name.front() == '-' || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

// The non-empty lines of a text, split at every line break ("\n", "\r", and so "\r\n").
void appendLines(std::string_view text, std::vector<std::string>& lines) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The effective user id from /proc/<pid>/status ("Uid:\treal\teffective\tsaved\tfs").
std::optional<uint32_t> effectiveUID(const std::string& pidText) {
  std::ifstream status("/proc/" + pidText + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    unsigned long long real = 0, effective = 0;
    if (!(fields >> real >> effective) || effective > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(effective);
  }
  return std::nullopt;
}

// A decimal process identifier from a /proc entry name; none for other entries.
std::optional<int32_t> pidOf(const char* name) {
  int64_t value = 0;
  if (*name == '\0') return std::nullopt;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

RealMachine::RealMachine(std::string digPath) : digPath_(std::move(digPath)) {}

VariroDaemon::Clock RealMachine::clock() const {
  VariroDaemon::Clock reading;
  reading.wall = Date::now();
  reading.uptime = SystemInfo::uptime();
  reading.boot = bootSession();
  return reading;
}

Calendar RealMachine::calendar() const { return SystemZone::calendar(); }

std::string RealMachine::hostsPath() const { return "/etc/hosts"; }

std::string RealMachine::statePath() const {
  return std::string(VariroHelper::supportFolder) + "/state.json";
}

std::string RealMachine::helperPath() const { return VariroHelper::helperPath(); }

std::string RealMachine::plistPath() const { return VariroHelper::plistPath(); }

RunResult RealMachine::run(const std::string& tool, const std::vector<std::string>& arguments,
                           const std::optional<std::string>& input) const {
  return execute(tool, arguments, input, runLimit);
}

std::vector<std::string> RealMachine::lookUp(const std::vector<std::string>& names) const {
  return lookUpThrough(digPath_, names);
}

std::vector<RunningProgram> RealMachine::programs() const {
  std::vector<RunningProgram> found;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  std::string path(4096, '\0');
  while (dirent* entry = ::readdir(proc)) {
    std::optional<int32_t> pid = pidOf(entry->d_name);
    if (!pid || *pid <= 0) continue;
    std::string pidText = entry->d_name;
    std::string link = "/proc/" + pidText + "/exe";
    ssize_t n = ::readlink(link.c_str(), path.data(), path.size());
    // A full buffer may be a cut path: skip it like an unreadable one.
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) continue;
    std::string executable = unicode::decodeUTF8Lossy(std::string_view(path.data(), static_cast<size_t>(n)));
    if (executable.find(bundleExecutableFolder) == std::string::npos) continue;
    std::optional<uint32_t> uid = effectiveUID(pidText);
    if (!uid) continue;
    found.push_back(RunningProgram{*pid, *uid, executable});
  }
  ::closedir(proc);
  return found;
}

std::optional<std::string> RealMachine::identifier(const std::string& bundlePath) const {
  std::string plist = bundlePath + "/Contents/Info.plist";
  struct stat status {};
  if (::stat(plist.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  int64_t changed = static_cast<int64_t>(status.st_mtim.tv_sec);

  std::optional<std::optional<std::string>> cached =
      identifiers_.update([&](IdentifierCache& cache) -> std::optional<std::optional<std::string>> {
        auto it = cache.find(bundlePath);
        if (it != cache.end() && it->second.changed == changed) return it->second.id;
        return std::nullopt;
      });
  if (cached) return *cached;

  std::optional<std::string> id = readBundleIdentifier(plist);
  identifiers_.update([&](IdentifierCache& cache) {
    if (cache.size() > identifierCacheLimit) cache.clear();
    cache[bundlePath] = CachedIdentifier{changed, id};
  });
  return id;
}

void RealMachine::kill(const RunningProgram& program, bool hard) const {
  if (program.pid <= 1) return;
  ::kill(static_cast<pid_t>(program.pid), hard ? SIGKILL : SIGTERM);
}

void RealMachine::log(const std::string& message) const {
  static std::once_flag opened;
  std::call_once(opened, [] { ::openlog(VariroHelper::label().c_str(), LOG_PID, LOG_DAEMON); });
  ::syslog(LOG_NOTICE, "%s", message.c_str());
}

RunResult RealMachine::execute(const std::string& tool, const std::vector<std::string>& arguments,
                               const std::optional<std::string>& input, double limit) {
  return ProcessRunner::execute(tool, arguments, input, limit);
}

std::string RealMachine::bootSession() { return SystemInfo::bootSession(); }

std::optional<std::string> RealMachine::readBundleIdentifier(const std::string& plistPath) {
  return BundleInfo::readBundleIdentifier(plistPath);
}

std::vector<std::string> RealMachine::namesToLookUp(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (kept.size() == lookUpLimit) break;
    if (isLookUpName(name)) kept.push_back(name);
  }
  return kept;
}

std::vector<std::string> RealMachine::digArguments(const std::vector<std::string>& chunk) {
  std::vector<std::string> arguments = {"+short", "+time=2", "+tries=1"};
  for (const std::string& name : chunk) {
    arguments.insert(arguments.end(), {name, "A", name, "AAAA"});
  }
  return arguments;
}

std::vector<std::string> RealMachine::lookUpThrough(const std::string& digPath,
                                                    const std::vector<std::string>& names) {
  std::vector<std::string> kept = namesToLookUp(names);
  size_t chunks = (kept.size() + digChunk - 1) / digChunk;
  Locked<std::vector<std::string>> lines;
  WorkPool::shared().run(chunks, [&](size_t i) {
    auto first = kept.begin() + static_cast<std::ptrdiff_t>(i * digChunk);
    auto last = kept.begin() + static_cast<std::ptrdiff_t>(std::min(kept.size(), (i + 1) * digChunk));
    RunResult result = execute(digPath, digArguments({first, last}), std::nullopt, digLimit);
    std::vector<std::string> found;
    appendLines(result.output, found);
    lines.update([&](std::vector<std::string>& all) {
      all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    });
  });
  return PacketFilter::addresses(lines.value());
}

}  // namespace kova
