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
  const VariroState state = Variroing::state(data, {}, now, calendar);
  const VariroText::Status status = VariroText::status(state, calendar);

  nlohmann::json lists = nlohmann::json::array();
  for (const BlockList& list : data.variro.lists) lists.push_back(variroList(list));
  nlohmann::json schedules = nlohmann::json::array();
  for (const BlockSchedule& schedule : schedulesByTime(data.variro.schedules)) {
    schedules.push_back(variroSchedule(schedule, data.variro));
  }

  nlohmann::json entry = nlohmann::json::object();
  entry["active"] = state.isOn();
  entry["status"] = status.label + ": " + status.line;
  entry["lists"] = std::move(lists);
  entry["schedules"] = std::move(schedules);
  entry["break_wait_seconds"] = data.settings.breakWaitSeconds;
  entry["longest_break_minutes"] = data.settings.longestBreakMinutes;
  entry["longest_vacation_days"] = data.settings.longestVacationDays;

  if (std::optional<VariroState::Block> leading = state.leading()) {
    // A source's name is "Deep work" for deep work, never the title of the session behind it.
    entry["blocking_because"] = leading->source.name();
    entry["mode"] = std::string(text(leading->mode));
  }
  if (std::optional<Date> until = state.hardUntil()) entry["hard_until"] = formatter(*until);
  if (state.onBreak) entry["break_until"] = formatter(state.onBreak->endsAt);
  if (state.vacation) entry["vacation_until"] = formatter(state.vacation->endsAt);
  if (state.next) {
    entry["next"] = {{"schedule", state.next->schedule.name}, {"at", formatter(state.next->window.start)}};
  }
  return entry;
}

nlohmann::json variroList(const BlockList& list) {
  nlohmann::json apps = nlohmann::json::array();
  for (const MacApp& app : list.macApps) apps.push_back(app.name);
  nlohmann::json entry = nlohmann::json::object();
  entry["id"] = list.id;
  entry["name"] = list.name;
  entry["websites"] = list.domains;
  entry["mac_apps"] = std::move(apps);
  const std::optional<PhoneChoice>& phone = list.phone;
  if (phone && (phone->apps > 0 || phone->categories > 0 || phone->sites > 0)) {
    entry["chosen_on_phone"] = VariroText::phoneChoice(phone);
  }
  return entry;
}

nlohmann::json variroSchedule(const BlockSchedule& schedule, const Variro& shield) {
  nlohmann::json days = nlohmann::json::array();
  for (int weekday : schedule.weekdays) {
    if (std::optional<std::string_view> key = weekdayKey(weekday)) days.push_back(std::string(*key));
  }
  std::optional<BlockList> list = shield.list(schedule.listID);
  nlohmann::json entry = nlohmann::json::object();
  entry["id"] = schedule.id;
  entry["name"] = schedule.name;
  entry["mode"] = std::string(text(schedule.mode));
  entry["list"] = list ? list->name : std::string();
  entry["from"] = Describe::clockOfDouble(schedule.start);
  entry["to"] = Describe::clockOfDouble(schedule.end);
  entry["days"] = std::move(days);
  return entry;
}

}  // namespace kova::Snapshot
