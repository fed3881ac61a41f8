#include "core/shieldhelper/daemon_checks.h"

#include <algorithm>
#include <set>

#include "core/base/clock_text.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/shieldhelper/helper_install.h"
#include "core/variro/sites.h"

namespace kova::VariroDaemon {

namespace {

std::string identifier(std::string_view id) { return cleanedIdentifier(id, identifierScalars); }

BlockList sanitizedList(const BlockList& list, std::string id) {
  BlockList out;
  out.id = std::move(id);
  out.name = cleanedText(list.name, nameCharacters);

  // The names and identifiers seen so far, as sorted views: into `out.domains`, whose capacity
  // is reserved at the most it keeps so that it never moves, and into the input's apps.
  out.domains.reserve(std::min(list.domains.size(), domainsKept));
  // Most lists repeat no domain: the usable ones are taken up to the limits as if none repeated,
  // and only when sorting them shows a repeat are they taken again one by one.
  std::size_t looked = 0;
  for (const auto& entry : list.domains) {
    if (looked++ == domainsLookedAt || out.domains.size() == domainsKept) break;
    if (auto domain = VariroSites::normalize(entry)) out.domains.push_back(std::move(*domain));
  }
  std::vector<std::string_view> seenDomains(out.domains.begin(), out.domains.end());
  std::sort(seenDomains.begin(), seenDomains.end());
  if (std::adjacent_find(seenDomains.begin(), seenDomains.end()) != seenDomains.end()) {
    out.domains.clear();
    seenDomains.clear();
    looked = 0;
    for (const auto& entry : list.domains) {
      if (looked++ == domainsLookedAt || out.domains.size() == domainsKept) break;
      auto domain = VariroSites::normalize(entry);
      if (!domain) continue;
      auto at = std::lower_bound(seenDomains.begin(), seenDomains.end(), std::string_view(*domain));
      if (at != seenDomains.end() && *at == *domain) continue;
      out.domains.push_back(std::move(*domain));
      seenDomains.insert(at, out.domains.back());
    }
  }

  std::vector<std::string_view> seenApps;
  looked = 0;
  for (const auto& app : list.macApps) {
    if (looked++ == appsLookedAt || out.macApps.size() == appsKept) break;
    if (!isBundleID(app.bundleID)) continue;
    auto at = std::lower_bound(seenApps.begin(), seenApps.end(), std::string_view(app.bundleID));
    if (at != seenApps.end() && *at == app.bundleID) continue;
    seenApps.insert(at, app.bundleID);
    out.macApps.push_back(MacApp{app.bundleID, cleanedText(app.name, nameCharacters)});
  }

  out.phone = std::nullopt;
  out.modifiedAt = list.modifiedAt;
  return out;
}

}  // namespace

bool isBundleID(std::string_view text) {
  if (text.empty() || text.size() > bundleIDLimit) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

VariroInput sanitize(const VariroInput& input, Date now) {
  VariroInput out;
  out.variro.lists.clear();

  std::set<std::string> listIDs;
  const auto& lists = input.variro.lists;
  for (std::size_t i = 0; i < std::min(lists.size(), listsLookedAt); ++i) {
    const BlockList& list = lists[i];
    std::string id = identifier(list.id);
    if (id.empty() || !listIDs.insert(id).second) continue;
    out.variro.lists.push_back(sanitizedList(list, std::move(id)));
  }

  std::set<std::string> scheduleIDs;
  const auto& schedules = input.variro.schedules;
  for (std::size_t i = 0; i < std::min(schedules.size(), schedulesLookedAt); ++i) {
    const BlockSchedule& schedule = schedules[i];
    std::string id = identifier(schedule.id);
    std::string listID = identifier(schedule.listID);
    if (id.empty() || listID.empty() || scheduleIDs.count(id)) continue;
    scheduleIDs.insert(id);
    BlockSchedule s;
    s.id = std::move(id);
    s.name = cleanedText(schedule.name, nameCharacters);
    s.mode = schedule.mode;
    s.listID = std::move(listID);
    s.start = BlockSchedule::normalizedMinute(schedule.start);
    s.end = BlockSchedule::normalizedMinute(schedule.end);
    s.weekdays = BlockSchedule::normalizedWeekdays(schedule.weekdays);
    s.modifiedAt = schedule.modifiedAt;
    out.variro.schedules.push_back(std::move(s));
  }

  out.variro.currentBreak = input.variro.currentBreak;
  out.variro.vacation = input.variro.vacation;
  out.holds.clear();

  if (input.deepWork && input.deepWork->until > now) {
    out.deepWork = DeepWork{cleanedText(input.deepWork->title, titleCharacters),
                            std::min(input.deepWork->until, now + deepWorkLimit)};
  }
  return out;
}

std::optional<std::string> bundlePath(std::string_view executablePath) {
  static constexpr std::string_view marker = ".app/";
  static constexpr std::string_view inside = "Contents/MacOS/";
  std::size_t at = executablePath.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = executablePath.substr(at + marker.size());
  if (rest.substr(0, inside.size()) != inside) return std::nullopt;
  if (rest.substr(inside.size()).find('/') != std::string_view::npos) return std::nullopt;
  return std::string(executablePath.substr(0, at)) + ".app";
}

bool mayClose(std::string_view bundlePath, std::string_view bundleID) {
  if (bundleID == VariroHelper::appIdentifier() || bundleID == VariroHelper::label()) return false;
  if (bundlePath.empty() || bundlePath.front() != '/') return false;
  for (std::string_view prefix :
       {"/System/Library/", "/System/iOSSupport/", "/usr/", "/Library/Apple/", "/sbin/", "/bin/"}) {
    if (bundlePath.substr(0, prefix.size()) == prefix) return false;
  }
  return true;
}

std::optional<std::string> removalRefusal(const Kept& kept, const Clock& clock, const Calendar& calendar) {
  Pass p = pass(kept, std::nullopt, clock, calendar);
  const auto& holds = p.kept.input.holds;
  if (holds.empty()) return std::nullopt;
  Date latest = holds.front().until;
  for (const auto& hold : holds) latest = std::max(latest, hold.until);
  if (!(latest > clock.wall)) return std::nullopt;
  return "A hard block runs until " + Describe::clockText(latest, calendar) + ". The helper can be removed after it.";
}

}  // namespace kova::VariroDaemon
