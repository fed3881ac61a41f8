// Feeds outside bytes through everything the shield helper decides as root from the app's
// input: the input decoder, the cleaning of the input, two passes with a clock that may jump,
// the gathered addresses, the hosts-file section and the packet-filter rules. It aborts when a
// promise of those rules breaks: a hosts line without a cleaned name, a rule address that is not
// public, a cut window out of bounds, an app to close that is no bundle identifier, or a kept
// state that does not read back as written.
//
// The first byte picks the shape of the rest: even, the rest is the JSON an app would send
// (and also stands in for the present hosts file); odd, the rest steers a generator that builds
// inputs, clocks and hosts files from pieces chosen to reach the edges of the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/lines.h"
#include "core/shieldhelper/daemon_checks.h"
#include "core/shieldhelper/daemon_clock.h"
#include "core/shieldhelper/daemon_kept.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/shieldhelper/helper_status.h"
#include "core/shieldhelper/hosts_file.h"
#include "core/shieldhelper/packet_filter.h"
#include "core/variro/engine.h"
#include "core/variro/input.h"
#include "core/variro/sites.h"

namespace {

using namespace kova;
using Texts = std::vector<std::string>;

#define SHIELD_CHECK(cond)                                                          \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "shield_fuzz: broken promise: %s (line %d)\n", #cond, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

bool isSortedUnique(const Texts& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!(list[i - 1] < list[i])) return false;
  }
  return true;
}

std::size_t scalarCount(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool hasControl(std::string_view s) {
  // C0 controls, DEL and the C1 controls (U+0080 … U+009F, written C2 80 … C2 9F).
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return true;
  }
  return false;
}

// ---- the promises ----

void checkSanitized(const VariroInput& in, Date now) {
  SHIELD_CHECK(in.variro.lists.size() <= VariroDaemon::listsLookedAt);
  Texts listIDs;
  for (const auto& l : in.variro.lists) {
    SHIELD_CHECK(!l.id.empty() && scalarCount(l.id) <= VariroDaemon::identifierScalars && !hasControl(l.id));
    listIDs.push_back(l.id);
    SHIELD_CHECK(!hasControl(l.name) && l.name.find('\n') == std::string::npos);
    SHIELD_CHECK(l.domains.size() <= VariroDaemon::domainsKept);
    for (const auto& d : l.domains) {
      // A kept domain is a bare lower-case host name. It need not survive normalizing again:
      // "..www.com" keeps "www.com", whose "www." then goes too.
      SHIELD_CHECK(!d.empty() && d.size() <= 253 && d.find('.') != std::string::npos);
      for (char c : d) SHIELD_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
    }
    SHIELD_CHECK(l.macApps.size() <= VariroDaemon::appsKept);
    for (const auto& a : l.macApps) SHIELD_CHECK(VariroDaemon::isBundleID(a.bundleID) && !hasControl(a.name));
    SHIELD_CHECK(!l.phone);
  }
  std::sort(listIDs.begin(), listIDs.end());
  SHIELD_CHECK(std::adjacent_find(listIDs.begin(), listIDs.end()) == listIDs.end());
  SHIELD_CHECK(in.variro.schedules.size() <= VariroDaemon::schedulesLookedAt);
  for (const auto& s : in.variro.schedules) {
    SHIELD_CHECK(!s.id.empty() && !s.listID.empty() && !hasControl(s.id) && !hasControl(s.listID));
    SHIELD_CHECK(s.start >= 0 && s.start < 1440 && s.end >= 0 && s.end < 1440);
    for (std::size_t i = 0; i < s.weekdays.size(); ++i) {
      SHIELD_CHECK(s.weekdays[i] >= 1 && s.weekdays[i] <= 7);
      if (i > 0) SHIELD_CHECK(s.weekdays[i - 1] < s.weekdays[i]);
    }
  }
  SHIELD_CHECK(in.holds.empty());
  if (in.deepWork) {
    SHIELD_CHECK(in.deepWork->until > now && in.deepWork->until <= now + VariroDaemon::deepWorkLimit);
    SHIELD_CHECK(!hasControl(in.deepWork->title));
  }
}

void checkRules(const Texts& addresses) {
  std::string rules = PacketFilter::rules(addresses);
  if (rules.empty()) {
    SHIELD_CHECK(PacketFilter::addresses(addresses).empty());
    return;
  }
  auto lines = splitLines(rules);
  SHIELD_CHECK(lines.size() == 4 && lines[3].empty());
  SHIELD_CHECK(lines[1] == "block return out quick proto tcp to <kova_variro>");
  SHIELD_CHECK(lines[2] == "block return out quick proto udp to <kova_variro>");
  std::string_view table = lines[0];
  constexpr std::string_view head = "table <kova_variro> persist { ";
  constexpr std::string_view tail = " }";
  SHIELD_CHECK(table.substr(0, head.size()) == head);
  SHIELD_CHECK(table.size() >= head.size() + tail.size() && table.substr(table.size() - tail.size()) == tail);
  std::string_view inner = table.substr(head.size(), table.size() - head.size() - tail.size());
  std::size_t at = 0;
  while (true) {
    std::size_t comma = inner.find(", ", at);
    std::string_view one = inner.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    SHIELD_CHECK(PacketFilter::isPublic(one));
    if (comma == std::string_view::npos) break;
    at = comma + 2;
  }
}

void checkHosts(const Texts& names, std::string_view present) {
  std::string rendered = HostsFile::render(names, present);
  Texts cleaned = HostsFile::clean(names);
  auto lines = splitLines(rendered);
  SHIELD_CHECK(!lines.empty() && lines.back().empty());
  lines.pop_back();
  std::size_t sectionLines = cleaned.empty() ? 0 : 2 * cleaned.size() + 2;
  SHIELD_CHECK(lines.size() >= sectionLines);
  std::size_t user = lines.size() - sectionLines;
  // No line the user keeps is a marker: between two plain lines it stays where it is.
  for (std::size_t i = 0; i < user; ++i) {
    std::string probe = "x\n" + std::string(lines[i]) + "\ny";
    SHIELD_CHECK(HostsFile::render({}, probe) == probe + "\n");
  }
  if (!cleaned.empty()) {
    SHIELD_CHECK(lines[user] == HostsFile::begin);
    SHIELD_CHECK(lines.back() == HostsFile::end);
    for (std::size_t k = 0; k < cleaned.size(); ++k) {
      const std::string& name = cleaned[k];
      SHIELD_CHECK(!name.empty() && name.size() <= 253);
      for (char c : name) SHIELD_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
      SHIELD_CHECK(lines[user + 1 + 2 * k] == "0.0.0.0\t" + name);
      SHIELD_CHECK(lines[user + 2 + 2 * k] == "::\t" + name);
    }
  }
  SHIELD_CHECK(HostsFile::listed(rendered) == cleaned);
  SHIELD_CHECK(HostsFile::isCurrent(names, rendered));
  SHIELD_CHECK(HostsFile::render(names, rendered) == rendered);
  SHIELD_CHECK(HostsFile::render({}, rendered) == HostsFile::render({}, present));
}

void checkPass(const VariroDaemon::Pass& p, const VariroDaemon::Clock& clock) {
  const Date now = clock.wall;
  const auto& k = p.kept;
  SHIELD_CHECK(k.clock == clock);
  SHIELD_CHECK(k.hosts == p.hosts);
  SHIELD_CHECK(isSortedUnique(p.apps));
  for (const auto& a : p.apps) SHIELD_CHECK(VariroDaemon::isBundleID(a));
  for (const auto& name : p.lookUpCut) SHIELD_CHECK(std::find(p.hosts.begin(), p.hosts.end(), name) != p.hosts.end());
  if (!p.lookUpCut.empty()) SHIELD_CHECK(k.cutUntil == now + VariroDaemon::cutWindow);
  if (k.cutUntil) {
    SHIELD_CHECK(*k.cutUntil > now && !(now < *k.cutUntil - VariroDaemon::cutWindow));
  } else {
    SHIELD_CHECK(k.cutAddresses.empty());
  }
  SHIELD_CHECK(k.cutAddresses.size() <= VariroDaemon::cutLimit && isSortedUnique(k.cutAddresses));
  for (const auto& a : k.cutAddresses) SHIELD_CHECK(PacketFilter::isPublic(a));
  SHIELD_CHECK(k.tableAddresses() == k.cutAddresses);
  for (const auto& h : k.input.holds) SHIELD_CHECK(h.until > now);
  if (k.input.deepWork) SHIELD_CHECK(k.input.deepWork->until > now);
  if (k.input.variro.currentBreak) SHIELD_CHECK(k.input.variro.currentBreak->endsAt > now);
  if (k.input.variro.vacation) SHIELD_CHECK(k.input.variro.vacation->endsAt > now);
  SHIELD_CHECK(p.next > now);
  if (k.cutUntil) SHIELD_CHECK(p.next <= *k.cutUntil);
  double wait = VariroDaemon::delay(p, now);
  SHIELD_CHECK(wait >= 0.5 && wait <= VariroDaemon::idleDelay);
  if (!p.apps.empty()) SHIELD_CHECK(wait <= VariroDaemon::closingDelay);

  // The state file and the status at the door read back as written.
  std::string saved = json::encode(k);
  SHIELD_CHECK(json::decode<VariroDaemon::Kept>(saved) == k);
  VariroHelper::Status status = VariroDaemon::status(p, std::nullopt);
  SHIELD_CHECK(json::decode<VariroHelper::Status>(json::encode(status)) == status);

  checkRules(k.tableAddresses());
}

// ---- the generator ----

const char* const kPieces[] = {
    "a", "z", "K", ".", "-", "_", " ", "\t", "\n", "\r", "\r\n", "\xc3\xa9", "e\xcc\x81", "\xe2\x80\x8b",
    "\xc2\xa0", "\xe2\x80\xa8", "\xc2\x85", "\x01", "\x7f", "\xf0\x9f\x98\x80", "\xe2\x84\xaa", "www.", "://",
    "@", "/", ":", "?", "#", "test", "com", "1", "0", "example", "0.0.0.0", "::", "# BEGIN KOVA VARIRO",
    "# END KOVA VARIRO", "fe80", "10.", "8.8.8.8", "2606:4700::1111", "255", "256", ",", ";"};

std::string piecesText(FuzzedDataProvider& fdp, std::size_t most) {
  std::string s;
  std::size_t n = fdp.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < n && fdp.remaining_bytes() > 0; ++i) {
    s += kPieces[fdp.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
  }
  return s;
}

std::string domain(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return "site" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 40)) + ".test";
    case 1: return "https://WWW.Site" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 40)) + ".test/x";
    case 2: return std::string(fdp.ConsumeIntegralInRange<std::size_t>(1, 70), 'a') + "." +
                   std::string(fdp.ConsumeIntegralInRange<std::size_t>(1, 200), 'b') + ".test";
    default: return piecesText(fdp, 12);
  }
}

std::string bundleID(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return "com.example.app" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 20));
    case 1: return std::string(fdp.ConsumeIntegralInRange<std::size_t>(150, 160), 'x');
    default: return piecesText(fdp, 8);
  }
}

Date offset(FuzzedDataProvider& fdp, Date now) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return now + fdp.ConsumeIntegralInRange<int>(-200, 200);
    case 1: return now + fdp.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    case 2: return now + static_cast<double>(fdp.ConsumeIntegralInRange<int>(-3, 3)) * 43200.0;
    default: return Date(fdp.ConsumeFloatingPointInRange<double>(-1e12, 1e12));
  }
}

VariroInput generatedInput(FuzzedDataProvider& fdp, Date now) {
  VariroInput in;
  in.variro.lists.clear();
  std::size_t lists = fdp.ConsumeIntegralInRange<std::size_t>(0, 55);
  for (std::size_t i = 0; i < lists && fdp.remaining_bytes() > 0; ++i) {
    BlockList l;
    l.id = fdp.ConsumeBool() ? "l" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 9)) : piecesText(fdp, 70);
    l.name = piecesText(fdp, 90);
    std::size_t domains = fdp.ConsumeIntegralInRange<std::size_t>(0, fdp.ConsumeBool() ? 8 : 820);
    for (std::size_t d = 0; d < domains && fdp.remaining_bytes() > 0; ++d) l.domains.push_back(domain(fdp));
    std::size_t apps = fdp.ConsumeIntegralInRange<std::size_t>(0, fdp.ConsumeBool() ? 4 : 410);
    for (std::size_t a = 0; a < apps && fdp.remaining_bytes() > 0; ++a) l.macApps.push_back({bundleID(fdp), piecesText(fdp, 6)});
    if (fdp.ConsumeBool()) l.phone = PhoneChoice{1, 2, 3};
    l.modifiedAt = offset(fdp, now);
    in.variro.lists.push_back(std::move(l));
  }
  std::size_t schedules = fdp.ConsumeIntegralInRange<std::size_t>(0, 105);
  for (std::size_t i = 0; i < schedules && fdp.remaining_bytes() > 0; ++i) {
    BlockSchedule s;
    s.id = fdp.ConsumeBool() ? "s" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 9)) : piecesText(fdp, 70);
    s.name = piecesText(fdp, 10);
    s.mode = fdp.ConsumeBool() ? VariroMode::hard : VariroMode::soft;
    s.listID = fdp.ConsumeBool() ? "l" + std::to_string(fdp.ConsumeIntegralInRange<int>(0, 9)) : piecesText(fdp, 4);
    s.start = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-1500, 3000) : fdp.ConsumeIntegral<int>();
    s.end = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-1500, 3000) : fdp.ConsumeIntegral<int>();
    std::size_t days = fdp.ConsumeIntegralInRange<std::size_t>(0, 9);
    for (std::size_t d = 0; d < days; ++d) s.weekdays.push_back(fdp.ConsumeIntegralInRange<int>(-1, 9));
    s.modifiedAt = offset(fdp, now);
    in.variro.schedules.push_back(std::move(s));
  }
  if (fdp.ConsumeBool()) in.variro.currentBreak = VariroBreak{offset(fdp, now), offset(fdp, now)};
  if (fdp.ConsumeBool()) in.variro.vacation = VariroVacation{offset(fdp, now), offset(fdp, now)};
  if (fdp.ConsumeBool()) in.deepWork = DeepWork{piecesText(fdp, 210), offset(fdp, now)};
  std::size_t holds = fdp.ConsumeIntegralInRange<std::size_t>(0, 3);
  for (std::size_t i = 0; i < holds; ++i) {
    in.holds.push_back(VariroHold{"s" + std::to_string(i), "sent", in.variro.lists, offset(fdp, now), offset(fdp, now)});
  }
  return in;
}

std::string generatedHosts(FuzzedDataProvider& fdp) {
  std::string text;
  std::size_t lines = fdp.ConsumeIntegralInRange<std::size_t>(0, 30);
  for (std::size_t i = 0; i < lines && fdp.remaining_bytes() > 0; ++i) {
    switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: text += " # BEGIN KOVA VARIRO\t"; break;
      case 1: text += "# END KOVA VARIRO"; break;
      case 2: text += "0.0.0.0\told" + std::to_string(i) + ".test"; break;
      case 3: text += "::  x.test"; break;
      case 4: text += "127.0.0.1\tlocalhost"; break;
      case 5: text += "  "; break;
      default: text += piecesText(fdp, 6); break;
    }
    text += fdp.ConsumeBool() ? "\n" : "\r\n";
  }
  if (fdp.ConsumeBool()) text += piecesText(fdp, 4);
  return text;
}

const Calendar& calendarNumber(int i) {
  static const Calendar calendars[] = {
      Calendar::utc(),
      Calendar::named("Europe/Berlin").value_or(Calendar::utc()),
      Calendar::named("America/New_York").value_or(Calendar::utc()),
      Calendar::named("Australia/Lord_Howe").value_or(Calendar::utc()),
      Calendar::named("Pacific/Chatham").value_or(Calendar::utc()),
  };
  return calendars[static_cast<std::size_t>(i) % std::size(calendars)];
}

// A pass without an input holds and blocks nothing that the widest state of what it started
// from does not: the keeper's bound on the state file rests on it.
void checkWithinWidest(const VariroDaemon::Kept& widest, const VariroDaemon::Kept& kept) {
  for (const auto& name : kept.hosts) {
    SHIELD_CHECK(std::find(widest.hosts.begin(), widest.hosts.end(), name) != widest.hosts.end());
  }
  for (const VariroHold& hold : kept.input.holds) {
    auto wide = std::find_if(widest.input.holds.begin(), widest.input.holds.end(),
                             [&](const VariroHold& h) { return h.scheduleID == hold.scheduleID; });
    SHIELD_CHECK(wide != widest.input.holds.end());
    SHIELD_CHECK(json::quoted(hold.name).size() <= json::quoted(wide->name).size());
    for (const BlockList& l : hold.lists) {
      auto same = std::find_if(wide->lists.begin(), wide->lists.end(), [&](const BlockList& w) { return w.id == l.id; });
      SHIELD_CHECK(same != wide->lists.end());
      for (const auto& d : l.domains) SHIELD_CHECK(std::find(same->domains.begin(), same->domains.end(), d) != same->domains.end());
      for (const auto& a : l.macApps) SHIELD_CHECK(std::find(same->macApps.begin(), same->macApps.end(), a) != same->macApps.end());
    }
  }
}

// Two passes the way the keeper runs them: one with the new input, the addresses a look-up
// found, then a later pass with a clock that may have jumped, changed boot or gone back.
void runPasses(const VariroInput& input, const VariroDaemon::Clock& first, const VariroDaemon::Clock& second,
               const Calendar& calendar, const Texts& found, std::string_view hosts,
               const std::optional<VariroInput>& secondInput) {
  VariroInput cleaned = VariroDaemon::sanitize(input, first.wall);
  checkSanitized(cleaned, first.wall);
  // Cleaning what is clean keeps every list, schedule and app (a name cut inside its blanks may
  // lose a trailing space, nothing more), and every domain that normalizing leaves as it is. A
  // kept domain may still change: ".www.a.test" is kept as "www.a.test", which then loses its
  // "www." too.
  VariroInput again = VariroDaemon::sanitize(cleaned, first.wall);
  SHIELD_CHECK(again.variro.lists.size() == cleaned.variro.lists.size());
  for (std::size_t i = 0; i < again.variro.lists.size(); ++i) {
    const auto& before = cleaned.variro.lists[i].domains;
    const auto& after = again.variro.lists[i].domains;
    SHIELD_CHECK(again.variro.lists[i].id == cleaned.variro.lists[i].id);
    SHIELD_CHECK(after.size() <= before.size());
    for (const auto& d : before) {
      if (VariroSites::normalize(d) == d) SHIELD_CHECK(std::find(after.begin(), after.end(), d) != after.end());
    }
    SHIELD_CHECK(again.variro.lists[i].macApps.size() == cleaned.variro.lists[i].macApps.size());
  }
  SHIELD_CHECK(again.variro.schedules.size() == cleaned.variro.schedules.size());

  VariroDaemon::Pass p1 = VariroDaemon::pass(VariroDaemon::Kept{}, input, first, calendar);
  checkPass(p1, first);
  checkHosts(p1.hosts, hosts);

  VariroDaemon::Kept gathered = VariroDaemon::addingCut(p1.kept, found);
  SHIELD_CHECK(gathered.cutAddresses.size() <= VariroDaemon::cutLimit && isSortedUnique(gathered.cutAddresses));
  for (const auto& a : gathered.cutAddresses) SHIELD_CHECK(PacketFilter::isPublic(a));
  checkRules(gathered.tableAddresses());

  // Right after a pass, at its clock, a pass over what it kept finds its holds, names and apps
  // again: the keeper's status rests on it.
  VariroDaemon::Pass repeated = VariroDaemon::pass(gathered, std::nullopt, first, calendar);
  SHIELD_CHECK(VariroDaemon::status(repeated, std::nullopt) == VariroDaemon::status(p1, std::nullopt));

  VariroDaemon::Pass p2 = VariroDaemon::pass(gathered, secondInput, second, calendar);
  checkPass(p2, second);
  if (!secondInput) checkWithinWidest(VariroDaemon::widest(gathered), p2.kept);
  checkHosts(p2.hosts, HostsFile::render(p1.hosts, hosts));
  SHIELD_CHECK(VariroDaemon::status(VariroDaemon::pass(p2.kept, std::nullopt, second, calendar), std::nullopt) ==
               VariroDaemon::status(p2, std::nullopt));

  std::optional<std::string> refusal = VariroDaemon::removalRefusal(p2.kept, second, calendar);
  bool held = std::any_of(p2.kept.input.holds.begin(), p2.kept.input.holds.end(),
                          [&](const VariroHold& h) { return h.until > second.wall; });
  SHIELD_CHECK(refusal.has_value() == held);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (size - 1 > VariroDaemon::inputLimit) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Whatever the bytes are, as addresses and as a hosts file.
  Texts words;
  for (auto line : splitLines(rest)) words.emplace_back(line);
  checkRules(words);
  for (const auto& w : words) {
    if (PacketFilter::isPublic(w)) SHIELD_CHECK(PacketFilter::addresses({w}) == Texts{w});
  }

  if ((data[0] & 1) == 0) {
    VariroInput input;
    try {
      input = json::decode<VariroInput>(rest);
    } catch (const DecodeError&) {
      checkHosts({"a.test", "B.test", "bad name"}, rest);
      return 0;
    }
    const Date now(820000000.25);
    runPasses(input, VariroDaemon::Clock{now, 5000, "boot"}, VariroDaemon::Clock{now + 45, 5010, "boot"},
              calendarNumber(data[0] >> 1), words, rest, input);
    return 0;
  }

  FuzzedDataProvider fdp(data + 1, size - 1);
  const Date now(fdp.ConsumeFloatingPointInRange<double>(-1e9, 2e9));
  const Calendar& calendar = calendarNumber(fdp.ConsumeIntegralInRange<int>(0, 4));
  VariroDaemon::Clock first{now, fdp.ConsumeFloatingPointInRange<double>(0, 1e7), "boot-1"};
  VariroDaemon::Clock second = first;
  second.wall = now + fdp.ConsumeFloatingPointInRange<double>(0, 200);
  second.uptime = first.uptime + fdp.ConsumeFloatingPointInRange<double>(-5, 200);
  if (fdp.ConsumeBool()) second.wall = second.wall + fdp.ConsumeFloatingPointInRange<double>(-7200, 7200);
  if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0) second.boot = "boot-2";
  VariroInput input = generatedInput(fdp, now);
  std::optional<VariroInput> secondInput;
  if (fdp.ConsumeBool()) secondInput = generatedInput(fdp, second.wall);
  Texts found;
  std::size_t count = fdp.ConsumeIntegralInRange<std::size_t>(0, 60);
  for (std::size_t i = 0; i < count && fdp.remaining_bytes() > 0; ++i) {
    found.push_back(fdp.ConsumeBool() ? piecesText(fdp, 5)
                                      : std::to_string(fdp.ConsumeIntegral<uint8_t>()) + "." +
                                            std::to_string(fdp.ConsumeIntegral<uint8_t>()) + ".0." +
                                            std::to_string(fdp.ConsumeIntegral<uint8_t>()));
  }
  std::string hosts = generatedHosts(fdp);

  // The generated input also travels the door's way: written as JSON and read back.
  std::string sent = json::encode(input);
  VariroInput received = json::decode<VariroInput>(sent);
  SHIELD_CHECK(received == input);

  runPasses(received, first, second, calendar, found, hosts, secondInput);
  return 0;
}
