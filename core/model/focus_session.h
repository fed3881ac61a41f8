// One stretch of deep work.
//
// A session is open until `endedAt` is set and paused while open with `pausedAt` present. Its
// elapsed time is the time it has counted as focus: from `startedAt` to its end, its pause in
// progress or now, less the finished pauses in `pausedSeconds`. With a pomodoro, its worked
// time leaves the rests out. `now` always comes from the caller. Removing a session leaves the
// tombstone "focus:" + id.
#pragma once

#include <optional>
#include <string>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/model/pomodoro.h"

namespace kova {

struct FocusSession {
  std::string id;                      // short identifier
  std::optional<std::string> taskID;   // the task worked on; absent for work on no task
  std::string title;                   // title shown for the session
  std::string day;                     // day key of the session's day
  Date startedAt;
  std::optional<Date> endedAt;         // absent while the session is open
  double pausedSeconds = 0;            // seconds of finished pauses
  std::optional<Date> pausedAt;        // start of the pause in progress
  Date modifiedAt;                     // stamp of the last change
  std::optional<std::string> note;     // the user's note
  std::optional<Pomodoro> pomodoro;    // the work/rest rhythm; absent for plain focus

  bool isOpen() const { return !endedAt; }
  bool isPaused() const { return !endedAt && pausedAt.has_value(); }
  // (endedAt, else pausedAt, else now) − startedAt − pausedSeconds, and 0 when negative.
  double elapsed(Date now) const;
  // The elapsed time without a pomodoro; with one, the work done at the elapsed time.
  double worked(Date now) const;
  // The pomodoro's phase at the elapsed time; none without a pomodoro.
  std::optional<Pomodoro::Phase> phase(Date now) const;
  // Open, not paused, and either without a pomodoro or in a work part.
  bool isWorking(Date now) const;

  bool operator==(const FocusSession&) const = default;

  // "id", "title", "day", "startedAt", "pausedSeconds" and "modifiedAt" are required; the
  // others may be absent or null. Nothing is clamped or checked.
  static FocusSession fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
