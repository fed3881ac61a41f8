// The machine that acts on the computer itself.
//
// `RealMachine` reads the clocks and the system time zone, runs system tools through the
// process runner (15 seconds each), resolves host names with dig, lists the running app
// processes from /proc, reads bundle identifiers from Info.plist files with a cache, sends
// signals and writes to the system log. The launch daemon makes one and gives it to its keeper.
//
// The machine holds one piece of state, the bundle identifier cache, in a `Locked` box: copies
// of a machine share it, and it is touched only with its lock held, never while a file is read
// or a process runs. Everything else reads afresh on every call, so one machine may be used from
// the keeper's queue and a background look-up at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helper/locked.h"
#include "helper/machine.h"

namespace kova {

class RealMachine : public Machine {
 public:
  // Where dig is.
  static constexpr const char* defaultDigPath = "/usr/bin/dig";
  // Seconds a tool run through `run` may take.
  static constexpr double runLimit = 15;
  // Seconds one dig run may take.
  static constexpr double digLimit = 10;
  // The most names one look-up resolves, and how many names one dig run asks for.
  static constexpr std::size_t lookUpLimit = 1200;
  static constexpr std::size_t digChunk = 8;
  // The identifier cache is emptied rather than grown past this many bundles.
  static constexpr std::size_t identifierCacheLimit = 2000;

  // What the cache remembers of one bundle: the modification time of its Info.plist in whole
  // seconds since 1970 when it was read, and the identifier it gave then (none when it gave none).
  struct CachedIdentifier {
    int64_t changed = 0;
    std::optional<std::string> id;
    friend bool operator==(const CachedIdentifier&, const CachedIdentifier&) = default;
  };
  using IdentifierCache = std::map<std::string, CachedIdentifier>;

  // A machine with an empty identifier cache. `digPath` is the dig to run (tests put a script in
  // its place).
  explicit RealMachine(std::string digPath = defaultDigPath);

  // wall: the current time; uptime: the boot-time clock; boot: `bootSession`.
  VariroDaemon::Clock clock() const override;
  // The system's time zone, read afresh (`SystemZone::calendar`: also where /etc/localtime is a
  // copy of a zone file).
  Calendar calendar() const override;
  // "/etc/hosts", the state file in `VariroHelper::supportFolder`, and the installed helper and
  // property list of `VariroHelper`.
  std::string hostsPath() const override;
  std::string statePath() const override;
  std::string helperPath() const override;
  std::string plistPath() const override;
  // `execute` with a limit of `runLimit` seconds.
  RunResult run(const std::string& tool, const std::vector<std::string>& arguments,
                const std::optional<std::string>& input) const override;
  // `lookUpThrough` with this machine's dig.
  std::vector<std::string> lookUp(const std::vector<std::string>& names) const override;
  // The processes whose executable (/proc/<pid>/exe) lies inside ".app/Contents/MacOS/", with
  // their effective user ids. A process whose executable or owner cannot be read is left out.
  std::vector<RunningProgram> programs() const override;
  // The identifier of the bundle's "Contents/Info.plist", through the cache: the file is read
  // again only when its modification second changed. A missing or non-regular Info.plist gives
  // none and leaves the cache alone.
  std::optional<std::string> identifier(const std::string& bundlePath) const override;
  // SIGKILL when hard, SIGTERM otherwise; a pid of 1 or less is never signalled.
  void kill(const RunningProgram& program, bool hard) const override;
  // One line in the system log, identified by the helper label.
  void log(const std::string& message) const override;

  // Runs one system tool (see `ProcessRunner::execute`).
  static RunResult execute(const std::string& tool, const std::vector<std::string>& arguments,
                           const std::optional<std::string>& input, double limit);

  // The identifier of the present boot session, or "unknown" (see `SystemInfo::bootSession`).
  static std::string bootSession();

  // The identifier an Info.plist declares (see `BundleInfo::readBundleIdentifier`); no cache.
  static std::optional<std::string> readBundleIdentifier(const std::string& plistPath);

  // Resolves the names with the dig at `digPath`. Only names of 1 to 253 characters from
  // "abcdefghijklmnopqrstuvwxyz0123456789.-" that do not begin with "-" or "." are asked, the
  // first `lookUpLimit` of them, in chunks of `digChunk` names per dig run, the runs side by side
  // on the process's one pool of threads (`WorkPool::shared`, as wide as the processors, at most
  // 8), so that look-ups never add threads beyond it. Each run asks for the A and AAAA records with a
  // 2-second timeout and one try. Answers `PacketFilter::addresses` of every line dig printed;
  // no name gives no dig run at all.
  static std::vector<std::string> lookUpThrough(const std::string& digPath,
                                                const std::vector<std::string>& names);

  // The arguments of one dig run for a chunk of names.
  static std::vector<std::string> digArguments(const std::vector<std::string>& chunk);

  // The names a look-up passes to dig: the allowed ones, in their order and with repeats, at
  // most the first `lookUpLimit`.
  static std::vector<std::string> namesToLookUp(const std::vector<std::string>& names);

  // A copy of the identifier cache as it stands (tests).
  IdentifierCache cachedIdentifiers() const { return identifiers_.value(); }

 private:
  std::string digPath_;
  Locked<IdentifierCache> identifiers_;
};

}  // namespace kova
