/*
 * Pauses and resumes the running focus session and records work done earlier. Each change checks
 * its own conditions, hands the edit to the focus rules and words the result. Logged work without
 * a start is placed by a search that shifts a candidate span past the sessions it overlaps.
 */
#include "core/assistant/focus_changes.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/assistant/change_days.h"
#include "core/base/clock_text.h"
#include "core/daily/focusing.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

namespace {

// These are lengths of time, not clock readings: on a day whose clocks go forward an hour before
// noon, the first lands at 13:00.
constexpr double kNoon = 43200;  // seconds after the day's first moment
constexpr double kDay = 86400;   // seconds

using Describe::quoted;

struct Span {
  Date start;
  Date end;
};

// Moves the candidate past the first span in list order it overlaps, again and again, each span
// at most once: in exact arithmetic a span passed cannot be met again, and taking it out keeps
// rounding (start − length + length landing a hair after start) from moving it forever.
Date pastSpans(Date c, double seconds, const std::vector<Span>& spans, bool forwards) {
  // Each move uses up one span, so the outer loop runs at most once more than there are spans.
  std::vector<bool> passed(spans.size(), false);
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      // Both comparisons are strict, so work may begin at the very moment a session ends.
      if (passed[i] || !(c < spans[i].end && c + seconds > spans[i].start)) continue;
      // Backwards, the work ends where the span starts: 30 minutes at 9:30 against a span from
      // 9:45 to 11:00 move to 9:15.
      c = forwards ? spans[i].end : spans[i].start - seconds;
      passed[i] = true;
      moved = true;
      // Starts over from the first span, since the new place may overlap one that was clear
      // before.
      break;
    }
  }
  return c;
}

}  // namespace

ChangeOutcome pauseFocus(AppData& data, Date now) {
  // This copy predates the pause, so the sentence below works out the time from the session as it
  // was while running.
  const std::optional<FocusSession> running = Focusing::running(data);
  if (!running) throw Refusal("No focus session is on.");
  if (running->isPaused()) throw Refusal("The session on " + quoted(running->title) + " is paused already.");
  Focusing::pause(data, now);
  return ChangeOutcome::made("Paused the session on " + quoted(running->title) + " at " +
                             Describe::minutes(running->worked(now) / 60) + ".");
}

ChangeOutcome resumeFocus(AppData& data, Date now) {
  const std::optional<FocusSession> running = Focusing::running(data);
  if (!running) throw Refusal("No focus session is on.");
  if (!running->isPaused()) throw Refusal("The session on " + quoted(running->title) + " is running, not paused.");
  Focusing::resume(data, now);
  return ChangeOutcome(true, "Focus is on again: " + quoted(running->title) + ".", std::nullopt, false, true);
}

ChangeOutcome logFocus(const FocusLog& log, AppData& data, Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string day = log.date ? pastDayKey(*log.date, today, focusLogDays, now, calendar) : today;
  const Date midnight = dayStart(day, calendar);
  const double seconds = static_cast<double>(log.minutes) * 60;

  Date start = midnight;
  if (log.start) {
    // A given start skips the search for a free slot.
    start = midnight + static_cast<double>(*log.start) * 60;
  } else if (std::optional<Date> slot = freeSlot(midnight, day == today, data, now, seconds)) {
    start = *slot;
  } else {
    throw Refusal("There is no free time left on that day for " + Describe::minutes(static_cast<double>(log.minutes)) +
                  ". Say when the work started.");
  }

  // The views point into the strings held by log, so no text is copied.
  auto view = [](const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
  };
  // The session must be stored before its note, which is set by the id it gets here.
  FocusSession session = Focusing::log(view(log.task), view(log.title), log.minutes, day, start, data, now, calendar);
  if (log.note) session = Focusing::setNote(session.id, *log.note, data, now);
  const Date end = session.endedAt.value_or(start);
  return ChangeOutcome::made("Logged " + Describe::minutes(static_cast<double>(log.minutes)) + " on " +
                             quoted(session.title) + " for " + Describe::dayWord(day, today, calendar) + ", " +
                             Describe::clockText(start, calendar) + " to " + Describe::clockText(end, calendar) +
                             ". Its id is " + session.id + ".");
}

std::optional<Date> freeSlot(Date dayStart, bool isToday, const AppData& data, Date now, double seconds) {
  std::vector<Span> spans;
  spans.reserve(data.focusSessions.size());
  // Sessions of every day are taken, since one begun the evening before can reach past midnight.
  for (const FocusSession& s : data.focusSessions) spans.push_back({s.startedAt, s.endedAt.value_or(now)});

  if (isToday) {
    // At 10:00, with a session from 9:30 to 10:00, 45 minutes of work are placed at 8:45.
    const Date c = pastSpans(now - seconds, seconds, spans, false);
    if (c >= dayStart) return c;
    return std::nullopt;
  }
  const Date forwards = pastSpans(dayStart + kNoon, seconds, spans, true);
  // Ending exactly at the end of the day still fits.
  if (!(forwards + seconds > dayStart + kDay)) return forwards;
  // Searches anew from noon: with a session from 12:00 to 23:30, an hour would end at 0:30 going
  // forward, so it goes to 11:00.
  const Date backwards = pastSpans(dayStart + kNoon - seconds, seconds, spans, false);
  if (backwards >= dayStart) return backwards;
  return std::nullopt;
}

}  // namespace kova::Changes
