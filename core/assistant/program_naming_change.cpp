/*
 * Applies new names and focus texts to a copy of the training program and builds the sentences
 * that report them. `renameProgram` takes the split first, then each entry in the order given, and
 * compares the workout names with each other only once all entries are in. Each refusal is thrown
 * before the copy is moved back into `data`, so a refused change leaves the document as it was.
 * Name keys decide whether two names are too alike, while a plain string comparison decides
 * whether a text has changed at all.
 */
#include "core/assistant/program_naming_change.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include <unicode/uchar.h>

#include "core/assistant/change_lookups.h"
#include "core/base/text.h"
#include "core/daily/nutrition.h"

namespace kova::Changes {

namespace {

// A character (grapheme cluster) counts as a letter or a number by its first code point; the
// marks that may follow it belong to it.
bool isWordCharacter(const std::string& character) {
  const std::u32string points = unicode::codePoints(character);
  // Guards `front()`, which must not be called on an empty string.
  if (points.empty()) return false;
  return (U_GET_GC_MASK(static_cast<UChar32>(points.front())) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The focus as a sentence ends it: without its own final full stop, so that it is not doubled.
std::string withoutFullStop(const std::string& focus) {
  // Drops one stop at most: "Quads." gives "Quads", and "Quads.." gives "Quads.". Only the message
  // uses the result; the stored focus keeps its stop.
  if (!focus.empty() && focus.back() == '.') return focus.substr(0, focus.size() - 1);
  return focus;
}

// A name change already made on the copy. The new name is not kept here because it can be read
// from the program by index.
struct Rename {
  std::size_t index;
  std::string oldName;
};

// Refuses the first workout, in program order, whose name key an earlier workout has.
void checkNamesApart(const std::vector<WorkoutPlan>& workouts) {
  std::map<std::string, std::string> firstNamed;  // name key → the first name with it
  for (const WorkoutPlan& workout : workouts) {
    // `emplace` leaves an existing entry alone, so `found` is the earlier workout's name when the
    // key is taken.
    auto [found, fresh] = firstNamed.emplace(nameKey(workout.name), workout.name);
    if (fresh) continue;
    if (found->second == workout.name) {
      throw Refusal("Two workouts would be called " + workout.name + ". Each needs a name of its own.");
    }
    throw Refusal(found->second + " and " + workout.name +
                  " are too alike to tell apart. Each workout needs a name of its own.");
  }
}

}  // namespace

std::string nameKey(std::string_view text) {
  const std::string lower = unicode::toLower(text);
  std::string key;
  std::string word;
  // Runs at each separator and once after the loop. An empty word adds nothing, so a run of
  // separators, or one at either end, leaves no extra space.
  auto endWord = [&] {
    if (word.empty()) return;
    if (!key.empty()) key += ' ';
    key += word;
    word.clear();
  };
  for (const std::string& character : unicode::graphemes(lower)) {
    if (isWordCharacter(character)) {
      word += character;
    } else {
      endWord();
    }
  }
  // The last word has no separator after it; without this call "push day" would give "push".
  endWord();
  // Names made of symbols alone would otherwise all share the empty key and count as alike.
  return key.empty() ? lower : key;
}

std::string joinedList(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += (i + 1 == items.size()) ? " and " : ", ";
    out += items[i];
  }
  return out;
}

ChangeOutcome renameProgram(const ProgramNaming& naming, AppData& data) {
  // All edits go to this copy. `data` keeps the old program until the last check has passed.
  Program program = data.program;
  std::vector<std::string> said;

  bool splitRenamed = false;
  if (naming.split) {
    std::string split = Nutrition::cleanText(*naming.split, nameLimit);
    if (split.empty()) throw Refusal("The split needs a name.");
    if (split != program.splitName) {
      // The sentence has to be built before the next line moves `split` away.
      said.push_back("The split is now " + split + ".");
      program.splitName = std::move(split);
      program.summary.clear();
      splitRenamed = true;
    }
  }

  // Entries are compared by the workout text they give, before any lookup, so a repeated unknown
  // workout is refused as a repeat.
  std::set<std::string> named;
  for (const ProgramNaming::Workout& entry : naming.workouts) {
    if (!named.insert(entry.workout).second) {
      throw Refusal("A workout is named twice. Put its new name and focus under one entry.");
    }
  }

  std::vector<Rename> renamed;
  std::vector<std::size_t> refocused;
  for (const ProgramNaming::Workout& entry : naming.workouts) {
    // Looks in the untouched `data`, so a name given by an earlier entry cannot affect the lookup.
    // The index fits the copy too, because workouts are never added, removed or moved.
    const std::size_t index = workoutNamed(entry.workout, data);
    WorkoutPlan& workout = program.workouts[index];
    if (entry.name) {
      std::string name = Nutrition::cleanText(*entry.name, nameLimit);
      if (name.empty()) throw Refusal("A workout needs a name.");
      // Tested before the comparison with the stored name, and by key, so "Current!" is refused as
      // well.
      if (nameKey(name) == current) {
        throw Refusal("\"" + name + "\" is what the workout in progress is called. Choose another name.");
      }
      if (name != workout.name) {
        renamed.push_back({index, workout.name});
        workout.name = std::move(name);
      }
    }
    if (entry.focus) {
      std::string focus = Nutrition::cleanText(*entry.focus, focusLimit);
      if (focus.empty()) throw Refusal("The focus of a workout cannot be empty.");
      if (focus != workout.focus) {
        workout.focus = std::move(focus);
        refocused.push_back(index);
      }
    }
  }

  if (!renamed.empty()) {
    // Looks at the final names, so two workouts can swap names in one change. It is skipped when
    // no name changed, so names that already clash do not block a new focus.
    checkNamesApart(program.workouts);
    std::vector<std::string> items;
    for (const Rename& r : renamed) items.push_back(r.oldName + " to " + program.workouts[r.index].name);
    said.push_back("Renamed " + joinedList(items) + ".");
  }
  if (refocused.size() == 1) {
    const WorkoutPlan& workout = program.workouts[refocused.front()];
    said.push_back("The focus of " + workout.name + " is now: " + withoutFullStop(workout.focus) + ".");
  } else if (refocused.size() > 1) {
    std::vector<std::string> names;
    for (std::size_t index : refocused) names.push_back(program.workouts[index].name);
    said.push_back("The focus of " + joinedList(names) + " was rewritten.");
  }
  if (!splitRenamed && renamed.empty() && refocused.empty()) {
    throw Refusal("The program is already named like that.");
  }
  // The session has its own name, which is not touched. One sentence is enough, hence the `break`.
  if (data.activeSession && data.activeSession->workoutID) {
    for (const Rename& r : renamed) {
      if (program.workouts[r.index].id == *data.activeSession->workoutID) {
        said.push_back("The workout in progress keeps the name it started under.");
        break;
      }
    }
  }

  data.program = std::move(program);
  std::string message;
  for (const std::string& sentence : said) {
    if (!message.empty()) message += ' ';
    message += sentence;
  }
  return ChangeOutcome::made(message);
}

}  // namespace kova::Changes
