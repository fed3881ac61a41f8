/*
 * Runs, closes, logs and corrects focus sessions directly in the document's list, and adds up the
 * time worked. The calls that steer the session in progress first search the list from its end for
 * one without an end time, then change it in place. Starting on another task, or changing rounds
 * after a minute, goes through stop before a new session is appended, which keeps a second session
 * from running beside the first. Sessions are found by index, because appending or erasing can
 * invalidate references into the list. Callers receive copies, so changing a returned session does
 * not change the document.
 */
#include "core/daily/focusing.h"

#include <algorithm>

#include "core/base/clock_text.h"
#include "core/base/text.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/model/short_id.h"
#include "core/model/tombstone.h"

namespace kova::Focusing {

namespace {

// Characters kept of the title of logged work on no task.
constexpr std::size_t loggedTitleLength = 120;

using Describe::quoted;

// The position of the running session in the list.
std::optional<std::size_t> runningIndex(const AppData& data) {
  // The test comes before the decrement, so the unsigned index ends cleanly at 0 and an empty list
  // is never read.
  for (std::size_t i = data.focusSessions.size(); i-- > 0;) {
    if (!data.focusSessions[i].endedAt) return i;
  }
  return std::nullopt;
}

// The first match wins if an id occurs twice. The index stays valid as long as no task is inserted
// or removed.
std::optional<std::size_t> taskIndex(const AppData& data, std::string_view id) {
  for (std::size_t i = 0; i < data.tasks.size(); ++i) {
    if (data.tasks[i].id == id) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> sessionIndex(const AppData& data, std::string_view id) {
  for (std::size_t i = 0; i < data.focusSessions.size(); ++i) {
    if (data.focusSessions[i].id == id) return i;
  }
  return std::nullopt;
}

// The callback tells the generator whether an id is already used by a session in the list.
std::string newSessionID(const AppData& data) {
  return ShortID::make([&](std::string_view id) { return sessionIndex(data, id).has_value(); });
}

// A new open session on the task from `now`, counted for today.
FocusSession& appendSession(AppData& data, std::optional<std::string> taskID, std::string title,
                            std::optional<Pomodoro> pomodoro, Date now, const Calendar& calendar) {
  FocusSession s;
  s.id = newSessionID(data);
  s.taskID = std::move(taskID);
  s.title = std::move(title);
  // The day is fixed at the start, so a session that runs past midnight still counts for the day
  // it began.
  s.day = DayKey::key(now, calendar);
  s.startedAt = now;
  s.pausedSeconds = 0;
  s.modifiedAt = now;
  s.pomodoro = std::move(pomodoro);
  data.focusSessions.push_back(std::move(s));
  // The reference holds only until the list changes again; the callers copy the session at once.
  return data.focusSessions.back();
}

// The tombstone is written first because its key needs the id, which erasing destroys. References
// to this session and those behind it are invalid afterwards.
void removeSession(AppData& data, std::size_t index, Date now) {
  data.deleted[Tombstone::focus(data.focusSessions[index].id)] = now;
  data.focusSessions.erase(data.focusSessions.begin() + static_cast<std::ptrdiff_t>(index));
}

void resumeAt(FocusSession& s, Date now) {
  if (!s.pausedAt) return;
  // If the clock was set back during the pause the difference is negative, and adding it would
  // lengthen the worked time. It counts as 0 instead; a pause from 10:00 to 10:05 adds 300 s.
  double paused = now - *s.pausedAt;
  s.pausedSeconds += paused > 0 ? paused : 0;
  s.pausedAt.reset();
  s.modifiedAt = now;
}

}  // namespace

// This must find the same session as runningIndex, which the editing calls use.
std::optional<FocusSession> running(const std::vector<FocusSession>& sessions) {
  for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
    if (!it->endedAt) return *it;
  }
  return std::nullopt;
}

std::optional<FocusSession> running(const AppData& data) { return running(data.focusSessions); }

FocusSession start(std::string_view taskID, std::optional<Pomodoro> pomodoro, AppData& data,
                   Date now, const Calendar& calendar) {
  // Looked up before anything is written, so an unknown id leaves the running session alone.
  // Stopping a session does not touch the task list, so the index is still good below.
  std::optional<std::size_t> t = taskIndex(data, taskID);
  if (!t) throw Refusal("There is no task " + quoted(taskID) + ".");
  if (auto r = runningIndex(data)) {
    FocusSession& current = data.focusSessions[*r];
    if (current.taskID && *current.taskID == taskID) {
      resumeAt(current, now);
      return current;
    }
  }
  // A session with under a minute of work is erased here, so nothing may hold on to the running
  // session past this call.
  stop(data, now);
  const std::string today = DayKey::key(now, calendar);
  DayTask& task = data.tasks[*t];
  if (task.day != today && !task.doneAt) {
    task.day = today;
    task.modifiedAt = now;
  }
  // The title is copied into the session, so it remains readable without the task.
  return appendSession(data, task.id, task.title, std::move(pomodoro), now, calendar);
}

std::optional<FocusSession> changePomodoro(std::optional<Pomodoro> pomodoro, AppData& data,
                                           Date now, const Calendar& calendar) {
  std::optional<std::size_t> r = runningIndex(data);
  if (!r) return std::nullopt;
  FocusSession& current = data.focusSessions[*r];
  if (current.pomodoro == pomodoro) return current;
  // Below a minute, stopping would throw the session away, so its rounds are replaced in place and
  // it keeps its start. A session without a task is changed in place as well.
  if (current.elapsed(now) >= 60 && current.taskID) {
    // Copied before stop, which can erase the session these fields belong to. If that session was
    // paused it ends at its pause, while the new one runs from now.
    std::optional<std::string> taskID = current.taskID;
    std::string title = current.title;
    stop(data, now);
    return appendSession(data, std::move(taskID), std::move(title), std::move(pomodoro), now,
                         calendar);
  }
  current.pomodoro = std::move(pomodoro);
  current.modifiedAt = now;
  return current;
}

std::optional<FocusSession> stop(AppData& data, Date now) {
  std::optional<std::size_t> r = runningIndex(data);
  if (!r) return std::nullopt;
  FocusSession& s = data.focusSessions[*r];
  // Time after the pause began is not work. A session started at 10:00, paused at 10:20 and
  // stopped at 11:00 ends at 10:20.
  Date end = s.pausedAt ? *s.pausedAt : now;
  // A clock set back could put the end before the start; the session then gets length 0 and is
  // removed below.
  s.endedAt = std::max(s.startedAt, end);
  s.modifiedAt = now;
  // Measured after the end is set, so the time since a pause cannot lift a short session over the
  // limit.
  if (s.worked(now) >= minimumSeconds) return s;
  removeSession(data, *r, now);
  return std::nullopt;
}

void pause(AppData& data, Date now) {
  std::optional<std::size_t> r = runningIndex(data);
  if (!r) return;
  FocusSession& s = data.focusSessions[*r];
  // Moving the start of a pause forward would count the time already paused as work.
  if (s.pausedAt) return;
  s.pausedAt = now;
  s.modifiedAt = now;
}

void resume(AppData& data, Date now) {
  if (std::optional<std::size_t> r = runningIndex(data)) resumeAt(data.focusSessions[*r], now);
}

std::optional<FocusSession> setPomodoroMinutes(std::optional<int64_t> workMinutes,
                                               std::optional<int64_t> restMinutes, AppData& data,
                                               Date now) {
  data.settings.setPomodoro(workMinutes, restMinutes);
  std::optional<std::size_t> r = runningIndex(data);
  if (!r || !data.focusSessions[*r].pomodoro) return std::nullopt;
  FocusSession& s = data.focusSessions[*r];
  // Read back after storing, so the session gets the lengths the settings now hold rather than the
  // raw arguments.
  const Pomodoro lengths = data.settings.pomodoro();
  std::optional<double> newWork;
  std::optional<double> newRest;
  // A length that was not given stays empty, so the settings' value for it is not forced on the
  // running session.
  if (workMinutes) newWork = lengths.work;
  if (restMinutes) newRest = lengths.rest;
  Pomodoro retimed = s.pomodoro->retime(newWork, newRest, s.elapsed(now));
  // Equal rounds return without a new modifiedAt, so the session does not look edited.
  if (retimed == *s.pomodoro) return s;
  s.pomodoro = std::move(retimed);
  s.modifiedAt = now;
  return s;
}

std::optional<FocusSession> setPomodoroPart(Pomodoro::Part part, int64_t minutes, AppData& data,
                                            Date now) {
  if (part == Pomodoro::Part::work) return setPomodoroMinutes(minutes, std::nullopt, data, now);
  return setPomodoroMinutes(std::nullopt, minutes, data, now);
}

bool skipBreak(AppData& data, Date now) {
  std::optional<std::size_t> r = runningIndex(data);
  if (!r) return false;
  FocusSession& s = data.focusSessions[*r];
  if (s.pausedAt || !s.pomodoro) return false;
  // Read once, so the check for a break and the skip refer to the same moment.
  const double elapsed = s.elapsed(now);
  if (!s.pomodoro->phase(elapsed).isRest) return false;
  s.pomodoro = s.pomodoro->skipRest(elapsed);
  s.modifiedAt = now;
  return true;
}

bool closeForgotten(AppData& data, Date now) {
  std::optional<std::size_t> r = runningIndex(data);
  if (!r) return false;
  FocusSession& s = data.focusSessions[*r];
  if (!s.pausedAt) {
    // Exactly 4 hours is not yet over the limit, and the session stays open.
    if (!(s.worked(now) > runningLimit)) return false;
    // Rounds contain breaks, so 4 hours of work take longer than 4 hours. With 25 minutes of work
    // and 5 of rest throughout, 14,400 s of work include nine breaks, which gives 17,100 s.
    const double x = s.pomodoro ? s.pomodoro->elapsedForWorked(runningLimit) : runningLimit;
    // Pauses are added back because they moved the end: a plain session from 9:00 with 10 minutes
    // paused ends at 13:10, however late this runs.
    s.endedAt = s.startedAt + s.pausedSeconds + x;
  } else {
    if (!(now - *s.pausedAt > pausedLimit)) return false;
    s.endedAt = *s.pausedAt;
  }
  s.pausedAt.reset();
  s.modifiedAt = now;
  return true;
}

FocusSession log(std::optional<std::string_view> taskID, std::optional<std::string_view> title,
                 int64_t minutes, std::string_view dayKey, Date start, AppData& data, Date now,
                 const Calendar& calendar) {
  // All refusals come before the first write, so a refused call leaves the list as it was.
  if (minutes < 1 || minutes > 600) {
    throw Refusal("Work that is logged lasts between 1 minute and 10 hours.");
  }
  std::string name;
  if (taskID) {
    std::optional<std::size_t> t = taskIndex(data, *taskID);
    if (!t) throw Refusal("There is no task " + quoted(*taskID) + ".");
    name = data.tasks[*t].title;
  } else {
    name = Nutrition::cleanText(title.value_or(""), loggedTitleLength);
    if (name.empty()) throw Refusal("Say what the work was on.");
  }
  const Date end = start + static_cast<double>(minutes) * 60;
  // Written as the condition good work meets, so a start that is not a number is refused.
  if (!(end <= now + 60)) {
    throw Refusal("That would end at " + Describe::clockText(end, calendar) +
                  ", which has not come yet. Say when it started.");
  }
  for (const FocusSession& s : data.focusSessions) {
    // A session still open blocks everything from its start up to now, even while it is paused.
    const Date sEnd = s.endedAt ? *s.endedAt : now;
    // Both comparisons are strict, so work may begin the moment another session ends. Next to a
    // session from 10:00 to 11:00, 11:00 to 11:30 is accepted and 10:30 to 11:30 is refused.
    if (start < sEnd && end > s.startedAt) {
      throw Refusal("That overlaps the session on " + quoted(s.title) + ", " +
                    Describe::clockText(s.startedAt, calendar) + " to " +
                    (s.endedAt ? Describe::clockText(*s.endedAt, calendar) : std::string("now")) +
                    ". Say when the work started, so that the two do not overlap.");
    }
  }
  FocusSession s;
  s.id = newSessionID(data);
  if (taskID) s.taskID = std::string(*taskID);
  s.title = std::move(name);
  // The day is the caller's choice and is not derived from the start.
  s.day = std::string(dayKey);
  s.startedAt = start;
  s.endedAt = end;
  s.pausedSeconds = 0;
  s.modifiedAt = now;
  data.focusSessions.push_back(s);
  return s;
}

FocusSession correct(std::string_view sessionID, int64_t minutes, bool remove, AppData& data,
                     Date now) {
  std::optional<std::size_t> i = sessionIndex(data, sessionID);
  if (!i) throw Refusal("There is no focus session " + quoted(sessionID) + ".");
  FocusSession& s = data.focusSessions[*i];
  if (!s.endedAt) throw Refusal("That session is still on. Finish it first.");
  if (remove) {
    // Copied first, because s refers to the element that is about to be erased.
    FocusSession removed = s;
    removeSession(data, *i, now);
    return removed;
  }
  if (minutes < 1 || minutes > 960) throw Refusal("A session lasts between 1 minute and 16 hours.");
  // Old pauses would be taken off the new length and old rounds would leave breaks out of it, so
  // both go. 90 minutes from 9:00 then end at 10:30.
  s.pausedSeconds = 0;
  s.pomodoro.reset();
  s.endedAt = s.startedAt + static_cast<double>(minutes) * 60;
  s.modifiedAt = now;
  return s;
}

FocusSession setNote(std::string_view sessionID, std::string_view note, AppData& data, Date now) {
  std::optional<std::size_t> i = sessionIndex(data, sessionID);
  if (!i) throw Refusal("There is no focus session " + quoted(sessionID) + ".");
  FocusSession& s = data.focusSessions[*i];
  std::string cleaned = cleanNote(note);
  // A missing note compares like an empty one, so clearing a note that is not there writes
  // nothing.
  if (cleaned == s.note.value_or("")) return s;
  if (cleaned.empty()) {
    s.note.reset();
  } else {
    s.note = std::move(cleaned);
  }
  s.modifiedAt = now;
  return s;
}

std::string cleanNote(std::string_view text) {
  std::string joined;
  std::string piece;
  // Ends the current piece. Blank pieces vanish and the line feed goes only between kept ones, so
  // "  a ", an empty line and " b" become "a" and "b" on two lines.
  auto flush = [&] {
    std::string trimmed = unicode::trimBlanks(piece);
    piece.clear();
    if (trimmed.empty()) return;
    if (!joined.empty()) joined += '\n';
    joined += trimmed;
  };
  // Going by whole characters keeps a carriage return and its line feed together as one break, and
  // keeps the cut below from splitting a character.
  for (const std::string& character : unicode::graphemes(text)) {
    std::u32string cps = unicode::codePoints(character);
    if (!cps.empty() && unicode::isLineBreak(cps.front())) {
      flush();
    } else {
      piece += character;
    }
  }
  // The last piece has no line break after it to trigger this.
  flush();
  // Trimmed again because the cut can fall just behind a blank or a line feed.
  return unicode::trimBlanksAndLineBreaks(unicode::graphemePrefix(joined, noteLimit));
}

std::vector<FocusSession> sessionsOn(std::string_view dayKey, const AppData& data) {
  std::vector<FocusSession> out;
  for (const FocusSession& s : data.focusSessions) {
    if (s.day == dayKey) out.push_back(s);
  }
  // A stable sort keeps sessions with the same start in stored order, so the result does not vary
  // between calls.
  std::stable_sort(out.begin(), out.end(), [](const FocusSession& a, const FocusSession& b) {
    return a.startedAt < b.startedAt;
  });
  return out;
}

std::vector<FocusSession> notes(std::string_view taskID, const AppData& data) {
  std::vector<FocusSession> out;
  for (const FocusSession& s : data.focusSessions) {
    if (s.taskID && *s.taskID == taskID && s.note && !s.note->empty()) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(), [](const FocusSession& a, const FocusSession& b) {
    return a.startedAt > b.startedAt;
  });
  return out;
}

std::map<std::string, double> focusSecondsByDay(const AppData& data, Date now) {
  std::map<std::string, double> byDay;
  // Sessions are mostly stored day by day: the day of the one before is tried first, and a new
  // day tried at the end.
  auto day = byDay.end();
  for (const FocusSession& s : data.focusSessions) {
    // The end is only a hint. A day met again out of order, as in 19, 20, 19, finds its existing
    // entry and adds to it. The first test also keeps the iterator from being read before there is
    // an entry.
    if (day == byDay.end() || day->first != s.day) day = byDay.try_emplace(byDay.end(), s.day, 0.0);
    day->second += s.worked(now);
  }
  return byDay;
}

double focusMinutes(std::string_view dayKey, const AppData& data, Date now) {
  double seconds = 0;
  for (const FocusSession& s : data.focusSessions) {
    if (s.day == dayKey) seconds += s.worked(now);
  }
  // Divided once at the end, so parts of a minute from several sessions add up.
  return seconds / 60;
}

double deepWorkMinutes(std::string_view dayKey, const AppData& data, Date now) {
  double minutes = focusMinutes(dayKey, data, now);
  // Uses find because the document is read-only here and a missing day must not be created.
  auto record = data.days.find(std::string(dayKey));
  if (record != data.days.end() && record->second.deepWorkMinutes) {
    minutes += *record->second.deepWorkMinutes;
  }
  return minutes;
}

}  // namespace kova::Focusing
