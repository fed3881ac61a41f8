// Renaming the training program: its split, and the names and focus texts of its workouts, all
// in one change.
//
// Every entry is checked first and the program is written back only when all of them pass.
// Workout names are kept apart from each other by their name keys (`nameKey`), and from
// "current", the word by which tool calls mean the workout in progress. Workout ids, their
// order, their lifts and every session stay as they are; the workout in progress keeps the name
// it started under.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// The most characters of a split or workout name, and of a workout's focus, after tidying
// (`Nutrition::cleanText`).
inline constexpr std::size_t nameLimit = 40;
inline constexpr std::size_t focusLimit = 80;

// What makes two workout names alike: the text lower-cased (root locale), cut into words at
// every character that is neither a letter nor a number, the words joined by single spaces
// ("Push-Day", "push day" and "PUSH DAY!" all give "push day"); the lower-cased text itself when
// no word remains. A character is a user-perceived one, so a letter with a combining accent
// stays one letter. Never throws.
std::string nameKey(std::string_view text);

// A readable list: "" for none, the item for one, otherwise "A, B and C" (no comma before the
// "and"). Never throws.
std::string joinedList(const std::vector<std::string>& items);

// Renames the split when `split` is given and differs (its summary then cleared), and each
// listed workout's name and focus that differ, byte for byte, from the stored ones. Sentences in
// this order: "The split is now …."; "Renamed A to B and C to D."; "The focus of … is now: …."
// for one focus (a final full stop of it not doubled) or "The focus of A and B was
// rewritten."; "The workout in progress keeps the name it started under." when it was started
// from a renamed workout. Refuses, in this order: a split empty after tidying; a workout named
// by two entries; an entry's workout the program lacks (`workoutNamed`); then for each entry a
// name empty after tidying, a name whose key is "current", a focus empty after tidying; after
// renaming, two workouts of the same name or name key; a change that differs in nothing.
ChangeOutcome renameProgram(const ProgramNaming& naming, AppData& data);

}  // namespace kova::Changes
