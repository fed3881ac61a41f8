#include "core/shieldrules/variroing.h"

#include <algorithm>
#include <string>

#include "core/base/clock_text.h"
#include "core/daily/focusing.h"
#include "core/model/app_data.h"
#include "core/shieldrules/variro_text.h"
#include "core/variro/engine.h"

namespace kova {
namespace Variroing {

std::string_view text(Limit limit) {
  switch (limit) {
    case Limit::breakWait:
      return "breakWait";
    case Limit::longestBreak:
      return "longestBreak";
    case Limit::longestVacation:
      return "longestVacation";
  }
  return "breakWait";
}

std::optional<Limit> limitFromText(std::string_view raw) {
  for (Limit l : allLimits) {
    if (text(l) == raw) return l;
  }
  return std::nullopt;
}

std::string_view title(Limit limit) {
  switch (limit) {
    case Limit::breakWait:
      return "Wait before a break";
    case Limit::longestBreak:
      return "Longest break";
    case Limit::longestVacation:
      return "Longest vacation";
  }
  return "Wait before a break";
}

LimitRange range(Limit limit) {
  switch (limit) {
    case Limit::breakWait:
      return {0, 300};
    case Limit::longestBreak:
      return {1, 60};
    case Limit::longestVacation:
      return {1, 30};
  }
  return {0, 300};
}

int64_t step(Limit limit) { return limit == Limit::longestVacation ? 1 : 5; }

int64_t value(Limit limit, const Settings& settings) {
  switch (limit) {
    case Limit::breakWait:
      return settings.breakWaitSeconds;
    case Limit::longestBreak:
      return settings.longestBreakMinutes;
    case Limit::longestVacation:
      return settings.longestVacationDays;
  }
  return settings.breakWaitSeconds;
}

std::string text(Limit limit, int64_t value) { return VariroText::limitValue(limit, value); }

// ---- The state the rules consult ----

namespace {

// The work a focus session counts as deep work for the shield: 4 hours.
constexpr double deepWorkSeconds = 14400;

}  // namespace

Date variroUntil(const FocusSession& session) {
  double span = session.pomodoro ? session.pomodoro->elapsedForWork(deepWorkSeconds)
                                 : deepWorkSeconds;
  return session.startedAt + session.pausedSeconds + span;
}

VariroInput inputFromAppData(const AppData& data, const std::vector<VariroHold>& holds, Date now) {
  VariroInput input{data.variro, std::nullopt, holds};
  std::optional<FocusSession> session = Focusing::running(data.focusSessions);
  if (!session || session->isPaused()) return input;
  Date until = variroUntil(*session);
  if (until > now) input.deepWork = DeepWork{session->title, until};
  return input;
}

VariroState state(const AppData& data, const std::vector<VariroHold>& holds, Date now,
                  const Calendar& calendar) {
  return VariroEngine::state(inputFromAppData(data, holds, now), now, calendar, 0);
}

std::string lockText(Date until, const Calendar& calendar) {
  return "No breaks or vacation until " + Describe::clockText(until, calendar);
}

namespace {

[[noreturn]] void refuseWhileHard(Date until, const Calendar& calendar) {
  throw Refusal(lockText(until, calendar) + ".");
}

}  // namespace

// ---- Breaks and vacations ----

std::vector<int64_t> breakChoices(const Settings& settings) {
  static constexpr int64_t presets[] = {1, 2, 5, 10, 15, 20, 30, 45, 60};
  int64_t longest = std::max<int64_t>(settings.longestBreakMinutes, 1);
  std::vector<int64_t> choices;
  for (int64_t p : presets) {
    if (p <= longest) choices.push_back(p);
  }
  if (choices.empty() || choices.back() != longest) choices.push_back(longest);
  if (choices.size() >= 4) choices.erase(choices.begin(), choices.end() - 3);
  return choices;
}

std::vector<int64_t> vacationChoices(const Settings& settings) {
  // A stored value beyond the limit's range (a document edited by hand or by another program)
  // would otherwise ask for a list of any length; the app never offers more than the range.
  int64_t longest = std::clamp<int64_t>(settings.longestVacationDays, 1,
                                        range(Limit::longestVacation).highest);
  std::vector<int64_t> choices;
  for (int64_t d = 1; d <= longest; ++d) choices.push_back(d);
  return choices;
}

void startBreak(int64_t minutes, AppData& data, const std::vector<VariroHold>& holds, Date now,
                const Calendar& calendar) {
  VariroState current = state(data, holds, now, calendar);
  if (std::optional<Date> until = current.hardUntil()) refuseWhileHard(*until, calendar);
  if (current.blocks.empty()) throw Refusal("Nothing is blocked right now.");
  int64_t longest = data.settings.longestBreakMinutes;
  if (minutes <= 0 || minutes > std::max<int64_t>(longest, 1)) {
    throw Refusal("A break lasts up to " + std::to_string(longest) + " minutes.");
  }
  data.variro.currentBreak = VariroBreak{now, now + static_cast<double>(minutes) * 60};
}

void endBreak(AppData& data) { data.variro.currentBreak.reset(); }

namespace {

// The calendar day after the one starting at `day`; a plain 86,400 s when the calendar has none.
Date nextDay(Date day, const Calendar& calendar) {
  return calendar.addingDays(day, 1).value_or(day + 86400);
}

// The end of a vacation planned to end at `plannedEnd`: every schedule window that begins
// before the planned end (soft and hard alike) is allowed to run out.
Date vacationEnd(const Variro& variro, Date now, Date plannedEnd, const Calendar& calendar) {
  Date end = plannedEnd;
  Date day = calendar.startOfDay(now);
  // A window ends less than two days after the start of the day it begins on, so the windows of
  // days beginning more than three days before the planned end cannot outlast it. Skipping them
  // keeps a very long vacation (a stored longest vacation far beyond its range) from walking
  // every day in between.
  Date late = plannedEnd - 3 * 86400.0;
  if (late > day) {
    Date lateDay = calendar.startOfDay(late);
    bool usable = lateDay > day && lateDay <= late && late - lateDay < 2 * 86400.0;
    day = usable ? lateDay : late;
  }
  for (; day < plannedEnd; day = nextDay(day, calendar)) {
    for (const BlockSchedule& schedule : variro.schedules) {
      std::optional<VariroWindow> window = schedule.window(day, calendar);
      if (window && window->start < plannedEnd) end = std::max(end, window->end);
    }
  }
  return end;
}

}  // namespace

void startVacation(int64_t days, AppData& data, const std::vector<VariroHold>& holds, Date now,
                   const Calendar& calendar) {
  VariroState current = state(data, holds, now, calendar);
  if (std::optional<Date> until = current.hardUntil()) refuseWhileHard(*until, calendar);
  int64_t longest = data.settings.longestVacationDays;
  if (days <= 0 || days > std::max<int64_t>(longest, 1)) {
    throw Refusal(longest == 1 ? std::string("A vacation lasts up to 1 day.")
                               : "A vacation lasts up to " + std::to_string(longest) + " days.");
  }
  Date today = calendar.startOfDay(now);
  Date plannedEnd = calendar.addingDays(today, days).value_or(now + static_cast<double>(days) * 86400);
  Date end = vacationEnd(data.variro, now, plannedEnd, calendar);
  data.variro.vacation = VariroVacation{now, end};
  data.variro.currentBreak.reset();
}

void endVacation(AppData& data) { data.variro.vacation.reset(); }

bool expire(AppData& data, Date now) {
  bool cleared = false;
  if (data.variro.currentBreak && !(data.variro.currentBreak->endsAt > now)) {
    data.variro.currentBreak.reset();
    cleared = true;
  }
  if (data.variro.vacation && !(data.variro.vacation->endsAt > now)) {
    data.variro.vacation.reset();
    cleared = true;
  }
  return cleared;
}

// ---- Limits ----

namespace {

int64_t& field(Limit limit, Settings& settings) {
  switch (limit) {
    case Limit::breakWait:
      return settings.breakWaitSeconds;
    case Limit::longestBreak:
      return settings.longestBreakMinutes;
    case Limit::longestVacation:
      return settings.longestVacationDays;
  }
  return settings.breakWaitSeconds;
}

// A shorter wait, a longer longest break or a longer longest vacation.
bool loosens(Limit limit, int64_t from, int64_t to) {
  return limit == Limit::breakWait ? to < from : to > from;
}

}  // namespace

void setLimit(Limit limit, int64_t newValue, AppData& data, const std::vector<VariroHold>& holds,
              Date now, const Calendar& calendar) {
  LimitRange r = range(limit);
  if (newValue < r.lowest || newValue > r.highest) {
    throw Refusal(std::string(title(limit)) + " goes from " + text(limit, r.lowest) + " to " +
                  text(limit, r.highest) + ".");
  }
  int64_t current = value(limit, data.settings);
  if (newValue == current) return;
  if (loosens(limit, current, newValue)) {
    VariroState blocked = state(data, holds, now, calendar);
    if (std::optional<Date> until = blocked.hardUntil()) refuseWhileHard(*until, calendar);
    if (!blocked.blocks.empty()) throw Refusal("This can be changed when nothing is blocked.");
  }
  field(limit, data.settings) = newValue;
}

}  // namespace Variroing

namespace json {

Variroing::Limit Codec<Variroing::Limit>::read(const Value& v) {
  std::string_view raw = v.string();
  if (auto l = Variroing::limitFromText(raw)) return *l;
  throw DecodeError("not a limit: " + quoted(raw));
}

void Codec<Variroing::Limit>::write(Writer& w, Variroing::Limit limit) {
  w.string(Variroing::text(limit));
}

}  // namespace json
}  // namespace kova
