#include "core/shieldhelper/daemon_checks.h"

#include <algorithm>
#include <set>

#include "core/base/byte_order.h"
#include "core/base/clock_text.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/shieldhelper/helper_install.h"
#include "core/variro/sites.h"

namespace kova::VariroDaemon {

namespace {

std::string identifier(std::string_view id) { return cleanedIdentifier(id, identifierScalars); }

// Whether the views hold no text twice; they are sorted on the way.
bool noRepeats(std::vector<std::string_view>& views) {
  sortBytewise(views);
  return std::adjacent_find(views.begin(), views.end()) == views.end();
}

// Whether cleaning keeps the domains as they stand: each a bare host name, none twice, and no
// more than are kept. A list the helper kept is, and it comes back at every pass.
bool keepsDomains(const std::vector<std::string>& domains) {
  if (domains.size() > std::min(domainsLookedAt, domainsKept)) return false;
  std::vector<std::string_view> seen;
  seen.reserve(domains.size());
  for (const std::string& d : domains) {
    if (!VariroSites::isNormal(d)) return false;
    seen.push_back(d);
  }
  return noRepeats(seen);
}

// The same for the apps: each a bundle identifier with a clean name, no identifier twice.
bool keepsApps(const std::vector<MacApp>& apps) {
  if (apps.size() > std::min(appsLookedAt, appsKept)) return false;
  std::vector<std::string_view> seen;
  seen.reserve(apps.size());
  for (const MacApp& app : apps) {
    if (!isBundleID(app.bundleID) || !isCleanedText(app.name, nameCharacters)) return false;
    seen.push_back(app.bundleID);
  }
  return noRepeats(seen);
}

std::vector<std::string> cleanedDomains(const std::vector<std::string>& entries) {
  // The names seen so far, as sorted views into `domains`, whose capacity is reserved at the
  // most it keeps so that it never moves.
  std::vector<std::string> domains;
  domains.reserve(std::min(entries.size(), domainsKept));
  // Most lists repeat no domain: the usable ones are taken up to the limits as if none repeated,
  // and only when sorting them shows a repeat are they taken again one by one.
  std::size_t looked = 0;
  for (const auto& entry : entries) {
    if (looked++ == domainsLookedAt || domains.size() == domainsKept) break;
    if (auto domain = VariroSites::normalize(entry)) domains.push_back(std::move(*domain));
  }
  std::vector<std::string_view> seen(domains.begin(), domains.end());
  if (noRepeats(seen)) return domains;
  domains.clear();
  seen.clear();
  looked = 0;
  for (const auto& entry : entries) {
    if (looked++ == domainsLookedAt || domains.size() == domainsKept) break;
    auto domain = VariroSites::normalize(entry);
    if (!domain) continue;
    auto at = std::lower_bound(seen.begin(), seen.end(), std::string_view(*domain));
    if (at != seen.end() && *at == *domain) continue;
    domains.push_back(std::move(*domain));
    seen.insert(at, domains.back());
  }
  return domains;
}

std::vector<MacApp> cleanedApps(const std::vector<MacApp>& entries) {
  std::vector<MacApp> apps;
  // The identifiers seen so far, as sorted views into the input's apps.
  std::vector<std::string_view> seen;
  std::size_t looked = 0;
  for (const auto& app : entries) {
    if (looked++ == appsLookedAt || apps.size() == appsKept) break;
    if (!isBundleID(app.bundleID)) continue;
    auto at = std::lower_bound(seen.begin(), seen.end(), std::string_view(app.bundleID));
    if (at != seen.end() && *at == app.bundleID) continue;
    seen.insert(at, app.bundleID);
    apps.push_back(MacApp{app.bundleID, cleanedText(app.name, nameCharacters)});
  }
  return apps;
}

BlockList sanitizedList(const BlockList& list, std::string id) {
  BlockList out;
  out.id = std::move(id);
  out.name = cleanedText(list.name, nameCharacters);
  // What cleaning would keep as it stands is shared with the input rather than made again.
  out.domains = keepsDomains(list.domains) ? list.domains : SharedList<std::string>(cleanedDomains(list.domains));
  out.macApps = keepsApps(list.macApps) ? list.macApps : SharedList<MacApp>(cleanedApps(list.macApps));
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
