// What applying a change gives back, and the refusal of a change.
//
// Applying a `Change` either succeeds with a `ChangeOutcome` (whether it was made and the
// sentences for the user and the assistant) or is refused with a `Changes::Refusal` carrying
// one whole sentence. A workout change or a focus-timer change asked for too long ago is refused
// as stale; the two limits are here.
//
// The app shows an outcome's message in several forms: without the sentences that name record
// ids (those are for the assistant), cut to its first sentence, with curly quotes, or split at
// a quoted name that a colon follows. Those texts are here too; the library itself never calls
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/errors.h"
#include "core/model/workout_session.h"

namespace kova {

struct ChangeOutcome {
  bool applied;                           // the change was made
  std::string message;                    // one or more whole sentences
  std::optional<WorkoutSession> finished;  // the session this change closed ("finish_workout")
  bool startedWorkout;                    // this change started a workout
  bool startedFocus;                      // this change left a focus session running

  // An outcome from all five fields, in this order.
  ChangeOutcome(bool applied, std::string message, std::optional<WorkoutSession> finished, bool startedWorkout,
                bool startedFocus)
      : applied(applied),
        message(std::move(message)),
        finished(std::move(finished)),
        startedWorkout(startedWorkout),
        startedFocus(startedFocus) {}

  // A change made: `applied` true with the message, nothing finished, neither flag set.
  static ChangeOutcome made(std::string message) { return {true, std::move(message), std::nullopt, false, false}; }
  // A change not made: `applied` false with the message, nothing finished, neither flag set.
  static ChangeOutcome notMade(std::string message) {
    return {false, std::move(message), std::nullopt, false, false};
  }

  // The message without its id sentences: every " Its id is …." and " Their ids are …." (the
  // space before it optional, the sentence running to the next full stop) is removed, left to
  // right, then blanks (space separators and tab, not line breaks) are trimmed from both ends.
  std::string withoutIDs() const;
  // `Changes::firstSentence` of `withoutIDs`.
  std::string shortMessage() const;

  // The text with its straight double quotes turned into curly ones, opening (U+201C) and
  // closing (U+201D) in turn, starting with an opening one.
  static std::string curlyQuoted(std::string_view text);
  // The text split after the first quote that a colon and a space follow (the three characters
  // "\": " taken literally): the head runs up to and including that quote, the tail starts
  // after the colon and the space. Without them, the head is the whole text and the tail empty.
  static std::pair<std::string, std::string> splitHead(std::string_view text);

  bool operator==(const ChangeOutcome&) const = default;
};

namespace Changes {

// The refusal of a change by its rules; the message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;
};

// A workout change asked for longer ago than this is refused.
inline constexpr double workoutStaleness = 7200;  // seconds
// A focus-timer change asked for longer ago than this is refused.
inline constexpr double timerStaleness = 600;  // seconds

// The first sentence of a message, for places with little room. A text of at most 64
// characters (graphemes, after dropping one final full stop) is returned whole without that
// full stop. A longer one is cut before its first full stop that lies outside straight double
// quotes and ends the text or has a space after it (so "72.5" and a quoted "St. Anne" do not
// end the sentence); without such a full stop the text is returned unchanged.
std::string firstSentence(std::string_view text);

}  // namespace Changes
}  // namespace kova
