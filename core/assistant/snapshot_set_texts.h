// The set texts of one snapshot, each written once.
//
// A snapshot writes the same few sets thousands of times (every finished session, every lift's
// history), and a set text depends only on the weight, the reps and whether the lift is a
// body-weight lift. `SetTexts` keeps the texts one snapshot has written, each once in the arena of
// the snapshot's tree, and hands out text nodes of them again, and so the sentence-case name of
// each catalogue lift that heads those sets.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/assistant/snapshot_tree.h"
#include "core/training/exercise.h"

namespace kova::Snapshot {

class SetTexts {
 public:
  // The texts go into the arena, which must outlive the nodes handed out.
  explicit SetTexts(std::pmr::memory_resource& arena) : arena_(&arena) {}
  // The texts go into an arena of its own, which lives as long as this.
  SetTexts() : own_(std::make_unique<Tree>()), arena_(&own_->arena()) {}

  // The arena the texts go into.
  std::pmr::memory_resource& arena() const { return *arena_; }

  // `Workouts::setText` of the weight, reps and definition.
  Node operator()(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition);
  // `Describe::sentenceCase` of the definition's name.
  Node name(const ExerciseDefinition& definition);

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
  std::unique_ptr<Tree> own_;
  std::pmr::memory_resource* arena_;
  std::unordered_map<Key, Node, Hash> texts_;
  std::unordered_map<const ExerciseDefinition*, Node> names_;
};

}  // namespace kova::Snapshot
