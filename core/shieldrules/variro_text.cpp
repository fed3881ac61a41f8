#include "core/shieldrules/variro_text.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "core/base/clock_text.h"
#include "core/model/describe.h"

namespace kova::VariroText {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Weekday numbers (1 = Sunday) in the order they are shown: Monday first, Sunday last.
constexpr std::array<int, 7> kDisplayOrder{2, 3, 4, 5, 6, 7, 1};

std::string_view weekdayName(int weekday) { return kWeekdayNames[static_cast<size_t>(weekday - 1)]; }
std::string_view shortWeekdayName(int weekday) { return weekdayName(weekday).substr(0, 3); }

// The clock text of a minute count after midnight, wrapped into one day.
std::string clockOfMinutes(int64_t minutes) {
  return Describe::clockOfDouble(static_cast<double>(minutes % 1440));
}

std::string clockOf(Date d, const Calendar& calendar) { return Describe::clockText(d, calendar); }

// Calendar days from the day of `now` to the day of `d`.
long long dayDistance(Date now, Date d, const Calendar& calendar) {
  return calendar.daysBetween(now, d);
}

// The wait before a break as the rules' texts name it, or none when a break opens at once.
std::optional<std::string> breakWait(const Settings& settings) {
  if (settings.breakWaitSeconds <= 0) return std::nullopt;
  return duration(settings.breakWaitSeconds);
}

}  // namespace

Status status(const VariroState& state, const Calendar& calendar) {
  if (auto lead = state.leading()) return {"Now · " + lead->source.name(), "Variro active"};
  if (state.vacation) return {"Vacation", "Until " + until(state.vacation->endsAt, state.now, calendar)};
  if (state.onBreak) return {"Break", "Blocks again at " + clockOf(state.onBreak->endsAt, calendar)};
  if (!state.next) return {"Off", "Blocks during deep work"};
  return {"Next", state.next->schedule.name + " " + at(state.next->window.start, state.now, calendar)};
}

std::string until(Date d, Date now, const Calendar& calendar) {
  long long k = dayDistance(now, d, calendar);
  if (calendar.startOfDay(d) == d) {
    if (k <= 1) return "midnight";
    // The day that ends at d is the one its last minute belongs to.
    return "the end of " + Describe::weekday(d - 60, calendar);
  }
  if (k == 0) return clockOf(d, calendar);
  if (k == 1) return "tomorrow at " + clockOf(d, calendar);
  return Describe::weekday(d, calendar) + " at " + clockOf(d, calendar);
}

std::string at(Date d, Date now, const Calendar& calendar) {
  long long k = dayDistance(now, d, calendar);
  if (k == 0) return "at " + clockOf(d, calendar);
  if (k == 1) return "tomorrow at " + clockOf(d, calendar);
  return "on " + Describe::weekday(d, calendar) + " at " + clockOf(d, calendar);
}

Notice blockedNotice(std::string_view name, const VariroState& state, const Calendar& calendar) {
  Notice notice;
  notice.title = name.empty() ? std::string("This is blocked") : std::string(name) + " is blocked";
  auto lead = state.leading();
  if (!lead) {
    notice.body = "Open Kova to see what is on.";
  } else if (const std::string* title = lead->source.asDeepWork()) {
    notice.body = title->empty() ? std::string("You are in deep work.")
                                 : "You are in deep work on " + *title + ".";
  } else {
    notice.body = lead->source.name() + " runs";
    if (lead->window) notice.body += " until " + clockOf(lead->window->end, calendar);
    notice.body += lead->mode == VariroMode::hard ? ", with no breaks." : ".";
  }
  return notice;
}

std::string breakOpens(const VariroState& state, const Variro& shield) {
  std::set<std::string> ids;
  for (const auto& block : state.blocks) {
    if (block.mode == VariroMode::soft) ids.insert(block.lists.begin(), block.lists.end());
  }
  for (const auto& block : state.lifted) ids.insert(block.lists.begin(), block.lists.end());
  const BlockList* only = nullptr;
  size_t found = 0;
  for (const auto& list : shield.lists) {
    if (ids.count(list.id) == 0) continue;
    if (++found == 1) only = &list;
  }
  return found == 1 ? only->name : std::string("Everything");
}

std::string breakRule(const Settings& settings, std::string_view subject) {
  if (auto wait = breakWait(settings)) {
    return std::string(subject) + " opens after a " + *wait + " wait, then blocks again on its own.";
  }
  return std::string(subject) + " opens at once, then blocks again on its own.";
}

std::string breakLength(std::string_view subject, int64_t minutes) {
  return std::string(subject) + " opens for " + std::to_string(minutes) + " min";
}

std::string modeRule(VariroMode mode, const Settings& settings) {
  if (mode == VariroMode::hard) return "Runs to the end, with no breaks or vacation.";
  if (auto wait = breakWait(settings)) {
    return "You can take a break after a " + *wait + " wait, or start a vacation.";
  }
  return "You can take a break, or start a vacation.";
}

std::string vacationRule() {
  return "Nothing is blocked until the end of the last day. You can end it early at any time.";
}

std::string duration(int64_t seconds) {
  if (seconds >= 120 && seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
  return std::to_string(seconds) + " s";
}

std::string minutes(int64_t minutes) { return std::to_string(minutes) + " min"; }

std::string vacationDays(int64_t days) {
  if (days < 2) return "Today";
  return std::to_string(days) + " days";
}

std::string limitValue(Variroing::Limit limit, int64_t value) {
  switch (limit) {
    case Variroing::Limit::breakWait:
      return duration(value);
    case Variroing::Limit::longestBreak:
      return minutes(value);
    case Variroing::Limit::longestVacation:
      return value == 1 ? std::string("1 day") : std::to_string(value) + " days";
  }
  return std::to_string(value);
}

std::string hours(const BlockSchedule& schedule) {
  return clockOfMinutes(schedule.start) + "–" + clockOfMinutes(schedule.end);
}

std::string days(const BlockSchedule& schedule) {
  // Positions in the display order of the days kept, ascending.
  std::vector<size_t> kept;
  for (size_t i = 0; i < kDisplayOrder.size(); ++i) {
    const auto& w = schedule.weekdays;
    if (std::find(w.begin(), w.end(), kDisplayOrder[i]) != w.end()) kept.push_back(i);
  }
  if (kept.size() == 7) return "Every day";
  if (kept.size() == 2 && kDisplayOrder[kept[0]] == 7 && kDisplayOrder[kept[1]] == 1) return "Weekends";
  if (kept.empty()) return "No days";
  if (kept.size() == 1) return std::string(weekdayName(kDisplayOrder[kept[0]]));
  if (kept.size() >= 3 && kept.back() - kept.front() == kept.size() - 1) {
    return std::string(shortWeekdayName(kDisplayOrder[kept.front()])) + " to " +
           std::string(shortWeekdayName(kDisplayOrder[kept.back()]));
  }
  std::vector<std::string> names;
  for (size_t i : kept) names.emplace_back(shortWeekdayName(kDisplayOrder[i]));
  return Describe::joined(names, ", ");
}

std::string listSummary(const BlockList& list) {
  std::vector<std::string> parts;
  if (!list.domains.empty()) {
    parts.push_back(Describe::count(static_cast<int64_t>(list.domains.size()), "website"));
  }
  if (!list.macApps.empty()) {
    parts.push_back(Describe::count(static_cast<int64_t>(list.macApps.size()), "app"));
  }
  return parts.empty() ? std::string("Empty") : Describe::joined(parts, ", ");
}

std::string phoneChoice(const std::optional<PhoneChoice>& choice) {
  std::vector<std::string> parts;
  if (choice) {
    if (choice->categories > 0) parts.push_back(Describe::count(choice->categories, "category", "categories"));
    if (choice->apps > 0) parts.push_back(Describe::count(choice->apps, "app"));
    if (choice->sites > 0) parts.push_back(Describe::count(choice->sites, "website"));
  }
  // Counts read from a document may be negative; a choice with nothing above 0 has nothing to
  // show, so it reads as no choice rather than as an empty text.
  return parts.empty() ? std::string("Nothing chosen") : Describe::joined(parts, ", ");
}

}  // namespace kova::VariroText
