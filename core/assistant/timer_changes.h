// The focus-timer changes the dispatcher carries out itself: starting focus on a task,
// stopping the running session, and correcting or removing a finished session.
//
// Each works on the document it is handed (the copy `Changes::apply` made) and returns an
// applied outcome, or throws a `Changes::Refusal` or the `Focusing::Refusal` of the focus rules
// unchanged. A later step may refuse after an earlier one changed the document (a correction
// of minutes and note, say); the caller drops the copy then. Every write stamps the session's
// `modifiedAt` with `now`; a removed session leaves its tombstone mapped to `now`.
//
// A session is looked up by the first one in `focusSessions` with exactly that id; an unknown id
// is refused "There is no focus session "…".". A note goes through `Focusing::setNote`: it is
// cleaned by `Focusing::cleanNote`, an empty result takes the note off, and a note that stays
// the same changes nothing, its stamp included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Starts focus on the task (`Focusing::start`), in the rounds of the settings when `pomodoro`.
// Focus already on that task goes on: switched into rounds when asked for and it has none
// ("Focus on "…" goes on in rounds. In rounds: 25 minutes of work, 5 of rest."), else "Focus is
// on again: "…"." after a pause or "Focus is already on "…".". Otherwise "Focus is on: "…"."
// with the rounds sentence when asked for, and " The session on "…" was finished first." when
// another session ran. Always `startedFocus`.
ChangeOutcome startFocus(std::string_view task, bool pomodoro, AppData& data, Date now, const Calendar& calendar);

// Stops the running session (`Focusing::stop`); refuses "No focus session is on." when none
// runs. A session under a minute is dropped with its tombstone and the note is not used;
// otherwise the message gives its worked time, then " Noted: " and the note on one line when
// a note was given and the session keeps one, then " Its id is …".
ChangeOutcome stopFocus(const std::optional<std::string>& note, AppData& data, Date now);

// With `remove`, takes the finished session out and writes its tombstone ("Took the session on
// "…" out of <day key>."); minutes and note are not looked at. Otherwise sets the session to
// `minutes` of plain work from its start (1…960; pauses and rounds dropped) and then writes the
// note, one sentence for each part that changed; refuses "The session is already like that."
// when nothing did. An open session can get a note but no new length and cannot be removed.
ChangeOutcome correctFocus(std::string_view session, std::optional<int64_t> minutes,
                           const std::optional<std::string>& note, bool remove, AppData& data, Date now);

}  // namespace kova::Changes
