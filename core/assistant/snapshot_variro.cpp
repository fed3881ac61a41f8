/*
 * Builds the shield part of a snapshot as a tree of nodes in an arena. The engine's state is
 * computed first, and the status line and the optional entries are read from it, so they describe
 * the same moment; lists, schedules and limits come straight from the document. Each of the three
 * builders has a second form without an arena, which runs the arena form and returns its tree as
 * nlohmann JSON. Optional entries are left out when they do not apply, not written as null.
 */
#include "core/assistant/snapshot_variro.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/snapshot_orders.h"
#include "core/base/clock_text.h"
#include "core/shieldrules/variro_text.h"
#include "core/shieldrules/variroing.h"
#include "core/variro/input.h"
#include "core/variro/mode.h"

namespace kova::Snapshot {

nlohmann::json variro(const AppData& data, const Formatter& formatter, Date now, const Calendar& calendar) {
  // With the arena as fifth argument this call picks the other overload, so the entries are
  // spelled out in one place and both forms hold the same ones.
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return variro(data, formatter, now, calendar, arena); });
}

Node variro(const AppData& data, const Formatter& formatter, Date now, const Calendar& calendar,
            std::pmr::memory_resource& arena) {
  // The state is worked out in `calendar`, but the date texts below use the calendar inside
  // `formatter`. Callers should pass the same zone in both, or the texts would name moments in a
  // zone the windows were not computed in.
  const VariroState state = Variroing::state(data, {}, now, calendar);
  const VariroText::Status status = VariroText::status(state, calendar);

  Node lists = Node::array(arena, data.variro.lists.size());
  for (const BlockList& list : data.variro.lists) lists.push(variroList(list, arena));
  Node schedules = Node::array(arena, data.variro.schedules.size());
  for (const BlockSchedule& schedule : schedulesByTime(data.variro.schedules)) {
    schedules.push(variroSchedule(schedule, data.variro, arena));
  }

  Node entry = Node::object(arena);
  entry.set("active", state.isOn());
  entry.set("status", status.label + ": " + status.line);
  entry.set("lists", lists);
  entry.set("schedules", schedules);
  entry.set("break_wait_seconds", data.settings.breakWaitSeconds);
  entry.set("longest_break_minutes", data.settings.longestBreakMinutes);
  entry.set("longest_vacation_days", data.settings.longestVacationDays);

  // Reason and mode come from the same leading block, so the two keys appear together or not at
  // all.
  if (std::optional<VariroState::Block> leading = state.leading()) {
    // A source's name is "Deep work" for deep work, never the title of the session behind it.
    entry.set("blocking_because", leading->source.name());
    entry.set("mode", text(leading->mode));
  }
  if (std::optional<Date> until = state.hardUntil()) entry.set("hard_until", formatter(*until));
  if (state.onBreak) entry.set("break_until", formatter(state.onBreak->endsAt));
  if (state.vacation) entry.set("vacation_until", formatter(state.vacation->endsAt));
  if (state.next) {
    Node next = Node::object(arena);
    next.set("schedule", state.next->schedule.name);
    next.set("at", formatter(state.next->window.start));
    entry.set("next", next);
  }
  return entry;
}

nlohmann::json variroList(const BlockList& list) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return variroList(list, arena); });
}

Node variroList(const BlockList& list, std::pmr::memory_resource& arena) {
  Node apps = Node::array(arena, list.macApps.size());
  for (const MacApp& app : list.macApps) apps.push(app.name);
  Node websites = Node::array(arena, list.domains.size());
  for (const std::string& domain : list.domains) websites.push(domain);
  Node entry = Node::object(arena);
  entry.set("id", list.id);
  entry.set("name", list.name);
  entry.set("websites", websites);
  entry.set("mac_apps", apps);
  const std::optional<PhoneChoice>& phone = list.phone;
  // A choice can be present with every count at 0, so presence alone is not enough: {0, 0, 0}
  // writes no key, {1, 0, 0} writes "1 app".
  if (phone && (phone->apps > 0 || phone->categories > 0 || phone->sites > 0)) {
    entry.set("chosen_on_phone", VariroText::phoneChoice(phone));
  }
  return entry;
}

nlohmann::json variroSchedule(const BlockSchedule& schedule, const Variro& shield) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return variroSchedule(schedule, shield, arena); });
}

Node variroSchedule(const BlockSchedule& schedule, const Variro& shield, std::pmr::memory_resource& arena) {
  Node days = Node::array(arena, schedule.weekdays.size());
  for (int weekday : schedule.weekdays) {
    // A number without a key is dropped, so "days" can be shorter than the stored weekdays: {8, 0,
    // 2} gives "sun" and "mon".
    if (std::optional<std::string_view> key = weekdayKey(weekday)) days.push(*key);
  }
  std::optional<BlockList> list = shield.list(schedule.listID);
  Node entry = Node::object(arena);
  entry.set("id", schedule.id);
  entry.set("name", schedule.name);
  entry.set("mode", text(schedule.mode));
  // A schedule whose list is gone is still written, and the key stays with an empty text.
  entry.set("list", list ? list->name : std::string());
  // Times are minutes from midnight: 540 reads "9:00" and 1260 reads "21:00".
  entry.set("from", Describe::clockOfDouble(schedule.start));
  entry.set("to", Describe::clockOfDouble(schedule.end));
  entry.set("days", days);
  return entry;
}

}  // namespace kova::Snapshot
