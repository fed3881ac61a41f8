// The edit rules for block lists and schedules (declared in variroing.h).

#include <algorithm>
#include <set>
#include <string>

#include "core/daily/nutrition.h"
#include "core/model/app_data.h"
#include "core/model/short_id.h"
#include "core/model/tombstone.h"
#include "core/shieldrules/schedule_change.h"
#include "core/shieldrules/variroing.h"
#include "core/variro/sites.h"

namespace kova::Variroing {

namespace {

// Both save rules test for an empty name only after this call, so a name of blanks and line breaks
// is refused as empty.
std::string cleanName(std::string_view name) { return Nutrition::cleanText(name, nameLimit); }

// Yields the first match or `end()`. The iterator dies with the next `push_back` or `erase` on the
// vector.
template <class Record>
typename std::vector<Record>::iterator findID(std::vector<Record>& records, std::string_view id) {
  return std::find_if(records.begin(), records.end(),
                      [&](const Record& r) { return r.id == id; });
}

template <class Record>
bool hasID(const std::vector<Record>& records, std::string_view id) {
  return std::any_of(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
}

// Equal in every member but the stamp.
template <class Record>
bool sameButStamp(Record a, const Record& b) {
  // `a` is a copy, so taking over the other stamp alters neither caller's record.
  a.modifiedAt = b.modifiedAt;
  return a == b;
}

}  // namespace

// ---- Fresh records ----

BlockSchedule newSchedule(const AppData& data) {
  const Variro& variro = data.variro;
  // Only schedule ids count as taken here; a list may carry the same id.
  std::string id = ShortID::make([&](std::string_view c) { return hasID(variro.schedules, c); });
  std::string listID = variro.lists.empty() ? std::string() : variro.lists.front().id;
  // Times are minutes from midnight (540 is 9:00, 720 is 12:00), and weekday 2 is Monday.
  return BlockSchedule(std::move(id), "", VariroMode::soft, std::move(listID), 540, 720,
                       {2, 3, 4, 5, 6}, Date::now());
}

BlockList newList(const AppData& data) {
  BlockList list;
  list.id = ShortID::make([&](std::string_view c) { return hasID(data.variro.lists, c); });
  list.modifiedAt = Date::now();
  return list;
}

// ---- Schedules ----

BlockSchedule saveSchedule(BlockSchedule schedule, AppData& data,
                           const std::vector<VariroHold>& holds, Date now,
                           const Calendar& calendar) {
  // The constructor brings the raw fields into range: start 1500 becomes 60, end -30 becomes 1410.
  // The checks below must therefore read `cleaned`, not `schedule`.
  BlockSchedule cleaned(schedule.id, cleanName(schedule.name), schedule.mode, schedule.listID,
                        schedule.start, schedule.end, schedule.weekdays, now);
  if (cleaned.name.empty()) throw Refusal("Give the schedule a name.");
  if (cleaned.weekdays.empty()) throw Refusal("Pick at least one day.");
  // The window may cross midnight: 1430 to 4 is 14 minutes and refused, 1430 to 5 is 15 and
  // accepted. Equal start and end mean a whole day.
  if (cleaned.minutes() < BlockSchedule::shortestMinutes) {
    throw Refusal("A schedule lasts at least 15 minutes.");
  }
  if (!data.variro.list(cleaned.listID)) throw Refusal("Pick what to block.");

  auto stored = findID(data.variro.schedules, cleaned.id);
  if (stored == data.variro.schedules.end()) {
    // A new schedule only ever adds blocking, so it is welcome whatever is in force.
    data.variro.schedules.push_back(cleaned);
    return cleaned;
  }
  // Comes before the guard, so saving an untouched schedule is not refused during a block.
  if (sameButStamp(cleaned, *stored)) return *stored;
  // Takes the document, not the schedule, so a block from one schedule also bars changes to the
  // others. It throws before the assignment below, which keeps a refused edit from altering
  // anything.
  checkScheduleChange(data, holds, now, calendar);
  *stored = cleaned;
  return cleaned;
}

void deleteSchedule(std::string_view id, AppData& data, const std::vector<VariroHold>& holds,
                    Date now, const Calendar& calendar) {
  // An unknown id leaves before the guard: no refusal and no tombstone.
  if (!hasID(data.variro.schedules, id)) return;
  checkScheduleChange(data, holds, now, calendar);
  data.variro.schedules.erase(findID(data.variro.schedules, id));
  data.deleted[Tombstone::schedule(id)] = now;
}

// ---- Lists ----

namespace {

BlockList cleanList(const BlockList& list, Date now) {
  BlockList cleaned;
  cleaned.id = list.id;
  cleaned.name = cleanName(list.name);
  std::string pasted;
  for (const std::string& domain : list.domains) {
    // The separator keeps neighbours apart; "a.com" and "b.org" would otherwise be parsed as
    // "a.comb.org".
    if (!pasted.empty()) pasted += '\n';
    pasted += domain;
  }
  cleaned.domains = VariroSites::parse(pasted);
  std::set<std::string> bundles;
  for (const MacApp& app : list.macApps) {
    // `insert` reports false for an identifier already seen, so the first app with it wins, along
    // with its name.
    if (app.bundleID.empty() || !bundles.insert(app.bundleID).second) continue;
    cleaned.macApps.push_back(app);
  }
  cleaned.phone = list.phone;
  cleaned.modifiedAt = now;
  return cleaned;
}

// Every domain and every app identifier of `stored` is still in `cleaned`.
bool keepsEverything(const BlockList& stored, const BlockList& cleaned) {
  // Sets make the order irrelevant, and apps are compared by identifier alone, so a reordered list
  // or a renamed app still counts as kept.
  std::set<std::string> domains(cleaned.domains.begin(), cleaned.domains.end());
  std::set<std::string> bundles;
  for (const MacApp& app : cleaned.macApps) bundles.insert(app.bundleID);
  for (const std::string& d : stored.domains) {
    if (!domains.count(d)) return false;
  }
  for (const MacApp& app : stored.macApps) {
    if (!bundles.count(app.bundleID)) return false;
  }
  return true;
}

// A running hold keeps a copy of the list with this id.
bool isHeld(std::string_view id, const std::vector<VariroHold>& holds, Date now) {
  return std::any_of(holds.begin(), holds.end(), [&](const VariroHold& hold) {
    // A hold that ends exactly at `now` no longer counts.
    return hold.until > now && hasID(hold.lists, id);
  });
}

}  // namespace

BlockList saveList(BlockList list, bool grows, AppData& data, const std::vector<VariroHold>& holds,
                   Date now, const Calendar& calendar) {
  BlockList cleaned = cleanList(list, now);
  if (cleaned.name.empty()) throw Refusal("Give the list a name.");

  auto stored = findID(data.variro.lists, cleaned.id);
  if (stored == data.variro.lists.end()) {
    data.variro.lists.push_back(cleaned);
    return cleaned;
  }
  if (sameButStamp(cleaned, *stored)) return *stored;

  // A list that only grows may change whatever blocks it; anything else must not loosen a block
  // in force. The phone's picks are known only as counts, so only the caller can vouch for them.
  if (!(grows && keepsEverything(*stored, cleaned))) {
    // Holds matter twice: here they feed the blocks in force, and under a hard block `isHeld` also
    // catches a list that a hold still copies though no block in force names it.
    VariroState current = state(data, holds, now, calendar);
    bool inForce = current.listIDs().count(cleaned.id) > 0;
    if (std::optional<Date> until = current.hardUntil()) {
      if (inForce || isHeld(cleaned.id, holds, now)) {
        throw Refusal(lockText(*until, calendar) + ".");
      }
    } else if (inForce) {
      // Uses the stored name, because this same edit may be renaming the list.
      throw Refusal(stored->name + " is blocked right now. It can only grow until that ends.");
    }
  }
  *stored = cleaned;
  return cleaned;
}

void deleteList(std::string_view id, AppData& data, const std::vector<VariroHold>& holds, Date now,
                const Calendar& calendar) {
  auto stored = findID(data.variro.lists, id);
  if (stored == data.variro.lists.end()) return;

  std::vector<std::string> users;
  for (const BlockSchedule& schedule : data.variro.schedules) {
    if (schedule.listID == id) users.push_back(schedule.name);
  }
  // Asked before the state, so a list that is both used and in force is refused with the names of
  // its schedules.
  if (!users.empty()) {
    std::string names;
    for (const std::string& name : users) {
      if (!names.empty()) names += " and ";
      names += name;
    }
    throw Refusal(names + (users.size() == 1 ? " uses this list." : " use this list."));
  }
  // No schedule uses the list by now, but deep work or a held block may still name it.
  if (state(data, holds, now, calendar).listIDs().count(std::string(id))) {
    throw Refusal(stored->name + " is blocked right now.");
  }
  data.variro.lists.erase(stored);
  data.deleted[Tombstone::blocklist(id)] = now;
}

}  // namespace kova::Variroing
