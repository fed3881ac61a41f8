// Focus sessions: timed stretches of deep work on the day's tasks.
//
// These rules run the session in progress (start, pause, resume, stop, pomodoro rounds and
// their lengths, skipping a break, closing a session the user forgot), log work done earlier,
// correct or remove a finished session, keep its note, and add worked time up per day. The
// *running session* is the last session of the document's list, searching from the end, whose
// `endedAt` is absent; the shield, the assistant and the task rows all find it this way. The
// *worked time* of a session is `FocusSession::worked` (elapsed time less pauses; with a
// pomodoro, its breaks left out).
//
// Operations that change the document work on the document they are handed. Those that can
// refuse throw a `Focusing::Refusal` before their first write, so a refused call leaves the
// document untouched. Every write stamps the session's `modifiedAt` with `now`; a session that
// leaves the list leaves the tombstone "focus:" + id mapped to `now`, which sync relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/model/app_data.h"
#include "core/model/focus_session.h"
#include "core/model/pomodoro.h"

namespace kova::Focusing {

// The refusal of a focus edit; its message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;

  // Equal when the messages are equal.
  friend bool operator==(const Refusal& a, const Refusal& b) { return a.message() == b.message(); }
};

// Characters kept of a session note.
inline constexpr std::size_t noteLimit = 600;
// Worked seconds a stopped session needs to stay in the list.
inline constexpr double minimumSeconds = 60.0;
// Worked seconds (4 hours) after which a forgotten running session is closed.
inline constexpr double runningLimit = 14400.0;
// Seconds of pause (3 hours) after which a forgotten paused session is closed.
inline constexpr double pausedLimit = 10800.0;

// ---- The running session ----

// A copy of the running session, or none when the list is empty or every session has ended.
std::optional<FocusSession> running(const std::vector<FocusSession>& sessions);
// The running session of the document: `running(data.focusSessions)`.
std::optional<FocusSession> running(const AppData& data);

// Starts focus on the first task with that id. When the running session is already on that
// task it is resumed and returned (the pomodoro argument is then ignored). Otherwise the
// running session, if any, is stopped as `stop` does; an open task of another day moves to
// today (a done task stays on its day); and a new session on the task for today, with the given
// rounds, is appended and returned. Refuses an unknown task id.
FocusSession start(std::string_view taskID, std::optional<Pomodoro> pomodoro, AppData& data,
                   Date now, const Calendar& calendar);

// Gives the running session these rounds (none: plain focus). Rounds equal to its own change
// nothing. A session with a task and at least 60 s elapsed is stopped and followed by a new
// session on the same task from `now`, so the rounds count from a fresh start; otherwise the
// rounds are replaced in place. The running session after the call; none when nothing runs.
std::optional<FocusSession> changePomodoro(std::optional<Pomodoro> pomodoro, AppData& data,
                                           Date now, const Calendar& calendar);

// Ends the running session at its pause, else at `now` (never before its start; `pausedAt`
// stays). A session with at least `minimumSeconds` worked is kept and returned; a shorter one
// is removed with its tombstone and none is returned, as when nothing runs.
std::optional<FocusSession> stop(AppData& data, Date now);

// Pauses the running session at `now`; nothing when nothing runs or it is paused already.
void pause(AppData& data, Date now);
// Takes the pause in progress out of the running session's time; nothing when nothing runs or
// it is not paused.
void resume(AppData& data, Date now);

// Stores the given round lengths in the settings as `Settings::setPomodoro` does, whether or
// not a session runs; then re-times the running session's rounds (the part in progress keeps
// its length, the given lengths apply from the next part). The running session when it has
// rounds (unchanged when the lengths in force are the same), else none.
std::optional<FocusSession> setPomodoroMinutes(std::optional<int64_t> workMinutes,
                                               std::optional<int64_t> restMinutes, AppData& data,
                                               Date now);
// `setPomodoroMinutes` with the minutes as the work or as the rest length.
std::optional<FocusSession> setPomodoroPart(Pomodoro::Part part, int64_t minutes, AppData& data,
                                            Date now);

// Ends the break the running session is in, so the next round's work begins now. False, and
// nothing changed, when nothing runs, it is paused, has no rounds or is in a work part.
bool skipBreak(AppData& data, Date now);

// Closes a running session the user forgot: one not paused with more than `runningLimit`
// worked ends where it reached that much work; one paused for more than `pausedLimit` ends at
// its pause. `pausedAt` is cleared and the session stays in the list. True when one was closed.
bool closeForgotten(AppData& data, Date now);

// ---- Finished sessions ----

// Logs `minutes` of work that started at `start`, counted for the given day key (stored as
// given). With a task id the session takes the task's title; without one the given title
// cleaned to 120 characters. Refuses, in this order: minutes outside 1…600, an
// unknown task (or, without a task, an empty title), an end later than now + 60 s, and overlap
// with an existing session (an open one reaches up to `now`); work that only touches a session
// is accepted. Appends the ended session and returns it.
FocusSession log(std::optional<std::string_view> taskID, std::optional<std::string_view> title,
                 int64_t minutes, std::string_view dayKey, Date start, AppData& data, Date now,
                 const Calendar& calendar);

// Corrects the first finished session with that id. With `remove` it leaves the list with its
// tombstone (the minutes are not looked at); otherwise it becomes exactly `minutes` (1…960) of
// plain work from its start, pauses and rounds dropped. Returns the changed or removed session.
// Refuses an unknown id, then an open session (also with `remove`), then the minutes.
FocusSession correct(std::string_view sessionID, int64_t minutes, bool remove, AppData& data,
                     Date now);

// Sets the note of the first session with that id to `cleanNote` of the text; an empty result
// clears it. The same note again changes nothing, `modifiedAt` included. Returns the session.
// Refuses an unknown id.
FocusSession setNote(std::string_view sessionID, std::string_view note, AppData& data, Date now);

// The note clean-up: split at line breaks (as `Nutrition::cleanText`), each piece trimmed of
// blanks, empty pieces dropped, joined with one line feed, cut to `noteLimit` characters and
// trimmed of blanks and line breaks.
std::string cleanNote(std::string_view text);

// ---- Reading ----

// The sessions counted for the day key, by `startedAt` ascending (equal starts in stored order).
std::vector<FocusSession> sessionsOn(std::string_view dayKey, const AppData& data);
// The sessions of the task with a non-empty note, by `startedAt` descending (equal starts in
// stored order).
std::vector<FocusSession> notes(std::string_view taskID, const AppData& data);

// Worked seconds per day: every session's worked time (an open one up to its pause or `now`)
// added under its stored `day`. Days without sessions are absent. The goals, streaks and the
// progress board read deep work from here.
std::map<std::string, double> focusSecondsByDay(const AppData& data, Date now);
// The worked minutes of the sessions counted for the day (seconds / 60; 0 without any).
double focusMinutes(std::string_view dayKey, const AppData& data, Date now);
// `focusMinutes` plus the day record's `deepWorkMinutes` (entered or imported), 0 without one.
double deepWorkMinutes(std::string_view dayKey, const AppData& data, Date now);

}  // namespace kova::Focusing
