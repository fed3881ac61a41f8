// The work/rest rhythm of a focus session.
//
// A pomodoro is a sequence of rounds numbered from 1, each one work part followed by one rest
// part. `work` and `rest` are the lengths in seconds the rhythm was first set with; a re-timing
// while it runs appends a `Turn`: from elapsed time `at` on, new lengths apply. A turn always
// lies on a boundary between parts. All arithmetic runs on the session's elapsed time (pauses
// excluded), never on the wall clock, and every operation is a pure function of its arguments.
//
// Constructors keep `work` ≥ 60 s and `rest` ≥ 0 s and append turns in ascending `at`. Values
// read from JSON are taken as they stand; where such a value would leave the rhythm without a
// usable round (work not above 0, or work + rest not a positive finite number), the arithmetic
// treats that stretch as plain focus: all of it counts as work of the current round. Round
// numbers saturate at the ends of the 64-bit range instead of overflowing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/json.h"

namespace kova {

struct Pomodoro {
  // From elapsed time `at` on, the lengths `work` and `rest` apply.
  struct Turn {
    double at = 0;        // elapsed seconds at which the turn takes effect
    int64_t round = 1;    // the round the part beginning at `at` belongs to
    bool isRest = false;  // a rest part begins at `at` (round + 1 follows it); else round's work
    double worked = 0;    // work seconds completed before `at`
    double work = 0;      // length of a work part from `at` on, seconds
    double rest = 0;      // length of a rest part from `at` on, seconds

    bool operator==(const Turn&) const = default;

    // Every key is required.
    static Turn fromJSON(const json::Value& v);
    void writeJSON(json::Writer& w) const;
  };

  // Where a session stands in the rhythm at an elapsed time (computed, never stored).
  struct Phase {
    int64_t round = 1;
    bool isRest = false;
    double remaining = 0;  // seconds left in the current part
    double worked = 0;     // work seconds completed so far

    bool operator==(const Phase&) const = default;
  };

  // The two kinds of part, naming the length a setting changes.
  enum class Part { work, rest };

  // A closed range of whole minutes.
  struct MinuteRange {
    int64_t lower = 0;
    int64_t upper = 0;
    bool operator==(const MinuteRange&) const = default;
  };

  double work = 1500;  // length of a work part, seconds, as first set
  double rest = 300;   // length of a rest part, seconds, as first set
  std::optional<std::vector<Turn>> turns;  // re-timings in ascending `at`; absent when none

  // 25 minutes of work and 5 of rest, no turns (`standard`).
  Pomodoro() = default;
  // work = the larger of `work` and 60 (NaN gives 60); rest = `rest` when 0 or more, else 0
  // (NaN gives 0); no turns.
  Pomodoro(double work, double rest);
  // Every field as given, unchecked (JSON and tests).
  static Pomodoro raw(double work, double rest, std::optional<std::vector<Turn>> turns);
  // Work minutes held to 5…90 and rest minutes to 1…30; work = the larger of work minutes × 60
  // and 60 seconds, rest = rest minutes × 60 seconds; no turns.
  static Pomodoro fromMinutes(int64_t workMinutes, int64_t restMinutes);

  // Constants.
  static Pomodoro standard() { return Pomodoro(); }
  static constexpr MinuteRange workRange{5, 90};
  static constexpr MinuteRange restRange{1, 30};
  static constexpr int64_t workStep = 5;
  static constexpr int64_t restStep = 1;
  static const std::vector<int64_t>& workPresets();  // 15, 25, 45, 50
  static const std::vector<int64_t>& restPresets();  // 5, 10, 15, 20

  // work + rest of the pomodoro's own fields.
  double cycle() const { return work + rest; }
  // The (work, rest) of the last turn, or the pomodoro's own (work, rest) without turns: the
  // most recent setting, whether or not its `at` lies in the past.
  std::pair<double, double> lengths() const;
  // `lengths` in whole minutes, each divided by 60 and rounded halves away from zero (1530 s
  // gives 26); values beyond the 64-bit range saturate.
  std::pair<int64_t, int64_t> minutes() const;

  // The phase at an elapsed time; a negative or NaN time counts as 0. The turn that applies is
  // the last one whose `at` is at most the time (a turn exactly at the time applies); a turn
  // that begins with a rest first finishes that rest. W = 1500, R = 300, no turns: 0 → round 1,
  // work, 1500 left; 1500 → round 1, rest, 300 left; 4000 → round 3, work, 1100 left, 3400
  // worked.
  Phase phase(double elapsed) const;
  // The seconds already spent in the current part at an elapsed time (as `phase` computes it).
  double intoPart(double elapsed) const;

  // The elapsed time at which `work` seconds of work are reached (negative or NaN counts as 0).
  // An exact multiple of the work length lands at the end of the rest that follows that work
  // (1500/300: 1500 → 1800; 14400 → 17100).
  double elapsedForWork(double work) const;
  // The same operation under the name the focus rules use.
  double elapsedForWorked(double worked) const { return elapsedForWork(worked); }

  // The pomodoro re-timed at an elapsed time: turns after that time are dropped; when the new
  // lengths (an absent one keeps the length of `lengths`; work at least 60 s, rest at least 0)
  // differ from those in force, one turn is appended at the end of the part in progress, so
  // that part keeps its old length and the new lengths start with the next part. `work` and
  // `rest` never change; `turns` becomes absent when no turn is left.
  Pomodoro retime(std::optional<double> newWork, std::optional<double> newRest,
                  double elapsed) const;
  // During a rest: the turns before the elapsed time are kept and one turn at that time begins
  // the next round's work (with the lengths of the last turn, or the own ones). During a work
  // part: the pomodoro unchanged.
  Pomodoro skipRest(double elapsed) const;

  bool operator==(const Pomodoro&) const = default;

  // "work" and "rest" required, "turns" optional; nothing is checked.
  static Pomodoro fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- Pomodoro::Part ----

// "work" or "rest".
std::string_view text(Pomodoro::Part part);
// The part whose text is exactly "work" or "rest"; none otherwise.
std::optional<Pomodoro::Part> pomodoroPartFromText(std::string_view text);
// work, rest.
const std::vector<Pomodoro::Part>& allPomodoroParts();
// "Focus" or "Break".
std::string_view title(Pomodoro::Part part);
// 5…90 for work, 1…30 for rest (minutes, both ends included).
Pomodoro::MinuteRange range(Pomodoro::Part part);
// 5 for work, 1 for rest.
int64_t stepMinutes(Pomodoro::Part part);
// 15, 25, 45, 50 for work; 5, 10, 15, 20 for rest.
const std::vector<int64_t>& presets(Pomodoro::Part part);
// 25 for work, 5 for rest.
int64_t defaultMinutes(Pomodoro::Part part);
bool isWork(Pomodoro::Part part);
// The first value for work, the second for rest.
template <class T>
T pick(Pomodoro::Part part, T forWork, T forRest) {
  return part == Pomodoro::Part::work ? forWork : forRest;
}
// The minutes held to the part's range.
int64_t clamp(Pomodoro::Part part, int64_t minutes);
// The next multiple of the part's step above (direction > 0) or below (direction < 0) the
// minutes, held to step…upper bound; direction 0 only holds the minutes to the range. Work:
// 27 up → 30, 27 down → 25, 90 up → 90, 5 down → 5.
int64_t step(Pomodoro::Part part, int64_t minutes, int64_t direction);
// The minutes typed in a text: blanks (space separators, tab) trimmed from both ends, then the
// leading run of ASCII digits ("25 min" gives 25), held to the part's range; none when the run
// is empty or longer than 4 digits.
std::optional<int64_t> parse(Pomodoro::Part part, std::string_view text);

}  // namespace kova
