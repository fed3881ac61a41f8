/*
 * Carries out starting, stopping and correcting focus sessions and words the outcome for the user.
 * The rules and the writes are in `Focusing`; the code here reads what it needs of the old state
 * first, makes the call, and picks its sentence by comparing the two. That order matters, because
 * the call may already have ended, dropped or changed the session. Refusals from `Focusing` pass
 * through uncaught.
 */
#include "core/assistant/timer_changes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/daily/focusing.h"
#include "core/model/describe.h"
#include "core/model/pomodoro.h"

namespace kova::Changes {

namespace {

using Describe::quoted;

// The worked time of a session in the short duration form ("1h 05m").
std::string workedText(const FocusSession& session, Date now) { return Describe::minutes(session.worked(now) / 60); }

}  // namespace

ChangeOutcome startFocus(std::string_view task, bool pomodoro, AppData& data, Date now, const Calendar& calendar) {
  // Copied before the start below, which can resume or finish this session; the message still
  // needs its paused state and title.
  const std::optional<FocusSession> previous = Focusing::running(data);
  const Pomodoro rounds = data.settings.pomodoro();
  const FocusSession session =
      Focusing::start(task, pomodoro ? std::optional<Pomodoro>(rounds) : std::nullopt, data, now, calendar);
  const auto [work, rest] = rounds.minutes();
  const std::string roundsText =
      " In rounds: " + std::to_string(work) + " minutes of work, " + std::to_string(rest) + " of rest.";

  std::string message;
  // The same id means the start carried on the running session instead of opening a new one.
  if (previous && previous->id == session.id) {
    // Tested before the pause, so a paused session without rounds that is asked into them gets the
    // rounds message, not "on again".
    if (pomodoro && !session.pomodoro) {
      const std::optional<FocusSession> inRounds = Focusing::changePomodoro(rounds, data, now, calendar);
      message = "Focus on " + quoted(inRounds ? inRounds->title : session.title) + " goes on in rounds." + roundsText;
    } else if (previous->isPaused()) {
      message = "Focus is on again: " + quoted(session.title) + ".";
    } else {
      message = "Focus is already on " + quoted(session.title) + ".";
    }
  } else {
    message = "Focus is on: " + quoted(session.title) + ".";
    if (pomodoro) message += roundsText;
    if (previous) message += " The session on " + quoted(previous->title) + " was finished first.";
  }
  return ChangeOutcome(true, std::move(message), std::nullopt, false, true);
}

ChangeOutcome stopFocus(const std::optional<std::string>& note, AppData& data, Date now) {
  // Kept for its title: when the stop drops a session as too short it returns nothing to name.
  const std::optional<FocusSession> running = Focusing::running(data);
  if (!running) throw Refusal("No focus session is on.");
  const std::optional<FocusSession> ended = Focusing::stop(data, now);
  if (!ended) {
    return ChangeOutcome::made("Stopped the session on " + quoted(running->title) +
                               ". It was under a minute, so it was not kept.");
  }
  std::string message = "Finished the session on " + quoted(ended->title) + ": " + workedText(*ended, now) + ".";
  if (note) {
    const FocusSession noted = Focusing::setNote(ended->id, *note, data, now);
    // Looks at the stored note, not the given one, since a text that cleans to nothing leaves no
    // note to report.
    if (noted.note) {
      std::string line = *noted.note;
      std::replace(line.begin(), line.end(), '\n', ' ');
      message += " Noted: " + line;
      // Avoids a doubled full stop: a note "Done." stays as it is, while "Done" gets one before
      // the next sentence.
      if (!message.ends_with('.')) message += '.';
    }
  }
  message += " Its id is " + ended->id + ".";
  return ChangeOutcome::made(std::move(message));
}

ChangeOutcome correctFocus(std::string_view session, std::optional<int64_t> minutes,
                           const std::optional<std::string>& note, bool remove, AppData& data, Date now) {
  if (remove) {
    // The 0 only fills the place of the length when removing. The returned record still supplies
    // the title and day for the message.
    const FocusSession removed = Focusing::correct(session, 0, true, data, now);
    return ChangeOutcome::made("Took the session on " + quoted(removed.title) + " out of " + removed.day + ".");
  }
  std::vector<std::string> sentences;
  // A given length adds its sentence without a comparison with the old one, so the refusal at the
  // end is reached only when no minutes were given.
  if (minutes) {
    const FocusSession corrected = Focusing::correct(session, *minutes, false, data, now);
    sentences.push_back("The session on " + quoted(corrected.title) + " now counts " + workedText(corrected, now) +
                        ".");
  }
  if (note) {
    auto found = std::find_if(data.focusSessions.begin(), data.focusSessions.end(),
                              [&](const FocusSession& s) { return s.id == session; });
    // The old note is copied out before `setNote` can overwrite it. For an unknown id it stays
    // empty here, and the refusal is left to `setNote`.
    const std::optional<std::string> before =
        found != data.focusSessions.end() ? found->note : std::optional<std::string>();
    const FocusSession noted = Focusing::setNote(session, *note, data, now);
    // A new or different note is reported as written and a lost one as taken off. The same note
    // again, or none before and after, adds no sentence.
    if (noted.note && noted.note != before) {
      sentences.push_back("Wrote the note on the session on " + quoted(noted.title) + ".");
    } else if (!noted.note && before) {
      sentences.push_back("Took the note off the session on " + quoted(noted.title) + ".");
    }
  }
  if (sentences.empty()) throw Refusal("The session is already like that.");
  std::string message;
  for (const std::string& s : sentences) {
    if (!message.empty()) message += ' ';
    message += s;
  }
  return ChangeOutcome::made(std::move(message));
}

}  // namespace kova::Changes
