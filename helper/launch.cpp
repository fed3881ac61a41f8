#include "helper/launch.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numbers.h"
#include "core/shieldhelper/helper_install.h"
#include "core/variro/input.h"
#include "helper/files.h"
#include "helper/keeper.h"
#include "helper/launch_check.h"
#include "helper/launch_daemon.h"
#include "helper/launch_run.h"

namespace kova::Launch {
namespace {

void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Ends the process with `status` once standard output has gone out.
[[noreturn]] void end(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

int printUsage(int status) {
  writeOut(usage() + "\n");
  return status;
}

// The home folder of the user named `user`, or of the process's own user when `user` is empty
// ($HOME first, as a shell expands "~"); none when there is no such user.
std::optional<std::string> homeFolder(const std::string& user) {
  if (user.empty()) {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int error = user.empty() ? ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)
                           : ::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
  if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
  return std::string(found->pw_dir);
}

std::string withTildeExpanded(std::string_view path) {
  if (path.empty() || path.front() != '~') return std::string(path);
  std::size_t slash = path.find('/');
  std::string user(path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
  std::optional<std::string> home = homeFolder(user);
  if (!home) return std::string(path);
  return *home + std::string(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}


// The dry commands' keeper with its queue. The queue plays the part of the serial queue
// labelled with the helper label and ".dry": every keeper operation is handed to it and waited
// for, so the keeper is only ever touched from its queue.
class DryKeeper {
 public:
  explicit DryKeeper(const DryMachine& machine) : machine_(std::make_shared<const DryMachine>(machine)) {
    keeper_ = runOnQueue(queue_, [&] { return std::make_shared<Keeper>(machine_, queue_, LookUps::inPass); });
  }
  template <class F>
  auto operator()(F&& work) {
    return runOnQueue(queue_, [&] { return work(*keeper_); });
  }

 private:
  std::shared_ptr<const DryMachine> machine_;
  asio::io_context queue_;
  std::shared_ptr<Keeper> keeper_;
};

int apply(const DryMachine& machine, const std::string& path) {
  std::optional<VariroInput> input = readInput(path);
  if (!input) fail(path + std::string(notAnInput));
  DryKeeper keeper(machine);
  keeper([&](Keeper& k) { k.pass(*input); });
  printStatus(keeper([](Keeper& k) { return k.status(); }));
  return exitSuccess;
}

int tick(const DryMachine& machine) {
  DryKeeper keeper(machine);
  keeper([](Keeper& k) { k.pass(); });
  printStatus(keeper([](Keeper& k) { return k.status(); }));
  return exitSuccess;
}

int status(const DryMachine& machine) {
  DryKeeper keeper(machine);
  printStatus(keeper([](Keeper& k) { return k.status(); }));
  return exitSuccess;
}

int remove(const DryMachine& machine) {
  DryKeeper keeper(machine);
  if (std::optional<std::string> refusal = keeper([](Keeper& k) { return k.removalRefusal(); })) {
    writeOut(*refusal + "\n");
    return exitRefused;
  }
  // A helper that could not take its section out is still in place: never "Removed.".
  if (!keeper([](Keeper& k) { return k.remove(); })) {
    writeOut(std::string(Keeper::hostsProblemText) + "\n");
    return exitRefused;
  }
  writeOut(std::string(removed) + "\n");
  return exitSuccess;
}

// The status is written with the keys of each object in ascending byte order (the order a JSON
// tree of nlohmann keeps) and its points in time (the holds' "start" and "until", their lists'
// "modifiedAt") as ISO 8601 text, straight from the records.

// A point in time as ISO 8601 text; EncodeError when it is not finite, as for any number.
std::string isoText(Date date) {
  if (!std::isfinite(date.sinceReference)) throw EncodeError("a point in time that is not finite cannot be written");
  return formatISO8601(Date(date.sinceReference + 0.0));  // −0 is the moment 0
}

void writeSorted(json::Writer& writer, const BlockList& list) {
  writer.beginObject();
  writer.field("domains", list.domains);
  writer.field("id", list.id);
  writer.key("macApps");
  writer.beginArray();
  for (const MacApp& app : list.macApps) {
    writer.beginObject();
    writer.field("bundleID", app.bundleID);
    writer.field("name", app.name);
    writer.endObject();
  }
  writer.endArray();
  writer.field("modifiedAt", isoText(list.modifiedAt));
  writer.field("name", list.name);
  if (list.phone) {
    writer.key("phone");
    writer.beginObject();
    writer.field("apps", list.phone->apps);
    writer.field("categories", list.phone->categories);
    writer.field("sites", list.phone->sites);
    writer.endObject();
  }
  writer.endObject();
}

void writeSorted(json::Writer& writer, const VariroHelper::Status& status) {
  writer.beginObject();
  writer.field("apps", status.apps);
  writer.key("holds");
  writer.beginArray();
  for (const VariroHold& hold : status.holds) {
    writer.beginObject();
    writer.key("lists");
    writer.beginArray();
    for (const BlockList& list : hold.lists) writeSorted(writer, list);
    writer.endArray();
    writer.field("name", hold.name);
    writer.field("scheduleID", hold.scheduleID);
    writer.field("start", isoText(hold.start));
    writer.field("until", isoText(hold.until));
    writer.endObject();
  }
  writer.endArray();
  writer.field("hosts", status.hosts);
  writer.optionalField("problem", status.problem);
  writer.field("version", status.version);
  writer.endObject();
}

}  // namespace

std::optional<VariroInput> readInput(const std::string& path) {
  std::optional<std::string> bytes = Files::readAll(path, inputLimit);
  if (!bytes) return std::nullopt;
  try {
    return json::decode<VariroInput>(*bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void main(std::vector<std::string> arguments) {
  std::signal(SIGPIPE, SIG_IGN);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  if (arguments.size() == 1 && arguments.front() == "--version") {
    writeOut(std::to_string(VariroHelper::version) + "\n");
    end(exitSuccess);
  }
  const bool hadArguments = !arguments.empty();
  std::optional<std::string> root = option("--root", arguments);
  const bool asRoot = ::geteuid() == 0;
  if (root) {
    // Before any other option is read: a dry run never acts with root's rights.
    if (asRoot) fail(rootRefusal);
    auto start = dryStart(*root, std::move(arguments));
    if (auto* refusal = std::get_if<DryRefusal>(&start)) fail(refusal->message);
    auto& dryRun = std::get<DryStart>(start);
    end(dry(dryRun.machine, dryRun.arguments));
  }
  if (asRoot && !hadArguments) serve();
  end(printUsage(hadArguments ? exitUsage : exitSuccess));
}

std::optional<std::string> option(std::string_view name, std::vector<std::string>& arguments) {
  auto found = std::find(arguments.begin(), arguments.end(), name);
  if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
  std::string value = std::move(*std::next(found));
  arguments.erase(found, found + 2);
  return value;
}

void fail(std::string_view message) {
  std::fflush(stdout);
  std::string line = std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  end(exitUsage);
}

const std::string& usage() {
  static const std::string text = [] {
    const std::vector<std::string> lines = {
        "Kova Variro helper, version " + std::to_string(VariroHelper::version) + ".",
        "",
        "As root, without arguments, it runs as the launch daemon " + VariroHelper::label() + ".",
        "",
        "As anyone else it only runs dry, in a folder that stands in for the Mac: the hosts file is",
        "<folder>/etc/hosts, its state <folder>/state/state.json, and every system tool it would",
        "run is written to <folder>/commands.log instead.",
        "",
        "  --root <folder> apply <input.json>   take over what is to be blocked, as the app sends it",
        "  --root <folder> tick                 look at the clock once",
        "  --root <folder> status               say where it stands",
        "  --root <folder> remove               take itself off, unless a hard block is held",
        "  --root <folder> run [seconds]        keep the block as the daemon does, taking input",
        "                                       from files dropped into <folder>/inbox",
        "  --root <folder> check                try the door the app speaks through",
        "",
        "Options: --now <2026-12-17T09:00:00Z>  --uptime <seconds>  --boot <name>  --tz <Europe/Berlin>",
        "         --real-names (ask the real name servers instead of <folder>/dns.txt)",
    };
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) joined += "\n";
      joined += lines[i];
    }
    return joined;
  }();
  return text;
}

std::string standardizedPath(std::string_view path) {
  const std::string expanded = withTildeExpanded(path);
  const bool absolute = !expanded.empty() && expanded.front() == '/';
  std::vector<std::string> components;
  std::size_t at = 0;
  while (at <= expanded.size()) {
    std::size_t slash = expanded.find('/', at);
    if (slash == std::string::npos) slash = expanded.size();
    std::string component = expanded.substr(at, slash - at);
    at = slash + 1;
    if (component.empty() || component == ".") continue;
    if (component == ".." && absolute) {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(std::move(component));
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result += "/";
    result += components[i];
  }
  // A relative path of nothing but "." components stands for the current folder.
  if (result.empty() && !expanded.empty()) result = ".";
  return result;
}

std::optional<double> uptimeSeconds(std::string_view text) {
  std::optional<double> value = parseDouble(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

double runSeconds(const std::optional<std::string>& text) {
  std::optional<double> seconds = text ? parseDouble(*text) : std::nullopt;
  if (!seconds || std::isnan(*seconds)) return defaultRunSeconds;
  return std::clamp(*seconds, 0.0, longestRunSeconds);
}

std::variant<DryStart, DryRefusal> dryStart(const std::string& root, std::vector<std::string> arguments) {
  DryStart start{DryMachine(standardizedPath(root)), {}};
  DryMachine& machine = start.machine;
  if (std::optional<std::string> now = option("--now", arguments)) {
    std::optional<Date> date = parseISO8601(*now);
    if (!date) return DryRefusal{std::string(nowRefusal)};
    machine.now = *date;
  }
  if (std::optional<std::string> uptime = option("--uptime", arguments)) {
    std::optional<double> seconds = uptimeSeconds(*uptime);
    if (!seconds) return DryRefusal{std::string(uptimeRefusal)};
    machine.uptime = *seconds;
  }
  if (std::optional<std::string> boot = option("--boot", arguments)) machine.boot = *boot;
  if (std::optional<std::string> zone = option("--tz", arguments)) {
    std::optional<Calendar> calendar = Calendar::named(*zone);
    if (!calendar) return DryRefusal{std::string(zoneRefusal)};
    machine.zone = *calendar;
  }
  if (auto found = std::find(arguments.begin(), arguments.end(), "--real-names"); found != arguments.end()) {
    arguments.erase(found);
    machine.realNames = true;
  }
  if (!isFolder(machine.root)) return DryRefusal{machine.root + std::string(notAFolder)};
  start.arguments = std::move(arguments);
  return start;
}

int dry(const DryMachine& machine, const std::vector<std::string>& arguments) {
  const std::size_t count = arguments.size();
  const std::string command = count > 0 ? arguments.front() : std::string();
  if (count == 2 && command == "apply") return apply(machine, arguments[1]);
  if (count == 1 && command == "tick") return tick(machine);
  if (count == 1 && command == "status") return status(machine);
  if (count == 1 && command == "remove") return remove(machine);
  if ((count == 1 || count == 2) && command == "run") {
    run(machine, runSeconds(count == 2 ? std::optional<std::string>(arguments[1]) : std::nullopt));
  }
  if (count == 1 && command == "check") return check(machine);
  return printUsage(exitUsage);
}

std::optional<std::string> statusText(const VariroHelper::Status& status) {
  try {
    json::Writer pretty(true);
    // Room for the holds' lists made once (a name takes some 40 bytes with its indent, an app
    // some 130); what is not written is never touched.
    std::size_t room = 4096;
    for (const VariroHold& hold : status.holds) {
      for (const BlockList& list : hold.lists) room += 512 + 64 * list.domains.size() + 192 * list.macApps.size();
    }
    pretty.reserve(room);
    writeSorted(pretty, status);
    return pretty.take();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void printStatus(const VariroHelper::Status& status) {
  if (std::optional<std::string> text = statusText(status)) {
    text->push_back('\n');
    writeOut(*text);
  }
}

}  // namespace kova::Launch
