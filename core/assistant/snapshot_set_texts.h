// The set texts of one snapshot, each written once.
//
// A snapshot writes the same few sets thousands of times (every finished session, every lift's
// history), and a set text depends only on the weight, the reps and whether the lift is a
// body-weight lift. `SetTexts` keeps the texts one snapshot has written and hands them out again,
// and so the sentence-case name of each catalogue lift that heads those sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/training/exercise.h"

namespace kova::Snapshot {

class SetTexts {
 public:
  // `Workouts::setText` of the weight, reps and definition.
  const std::string& operator()(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition);
  // `Describe::sentenceCase` of the definition's name.
  const std::string& name(const ExerciseDefinition& definition);

 private:
  struct Key {
    uint64_t weightBits = 0;
    int64_t reps = 0;
    bool hasWeight = false;
    bool bodyweight = false;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& key) const;
  };
  std::unordered_map<Key, std::string, Hash> texts_;
  std::unordered_map<const ExerciseDefinition*, std::string> names_;
};

}  // namespace kova::Snapshot
