/*
 * Both lookups work alike: find the key in a hash map, write the text into the arena on a miss,
 * return the stored node. Set texts are keyed by value but names by the definition's address, so a
 * definition must stay in place and unchanged while this object is used.
 */
#include "core/assistant/snapshot_set_texts.h"

#include <bit>
#include <functional>

#include "core/model/describe.h"
#include "core/workouts/set_logging.h"

namespace kova::Snapshot {

// Mixes the same four fields that the defaulted `==` of `Key` compares, so equal keys hash alike;
// a field added to `Key` belongs here too.
std::size_t SetTexts::Hash::operator()(const Key& key) const {
  std::size_t h = std::hash<uint64_t>()(key.weightBits);
  h ^= std::hash<int64_t>()(key.reps) + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
  return h ^ (static_cast<std::size_t>(key.hasWeight) << 1) ^ static_cast<std::size_t>(key.bodyweight);
}

// No weight and a weight of 0.0 both give zero bits, and `hasWeight` keeps them apart.
Node SetTexts::operator()(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition) {
  // The text reads the definition only for whether the lift is a body-weight lift.
  const Key key{weight ? std::bit_cast<uint64_t>(*weight) : 0, reps, weight.has_value(),
                definition != nullptr && definition->loadMode.isBodyweight()};
  auto found = texts_.find(key);
  if (found == texts_.end()) found = texts_.emplace(key, Node::text(Workouts::setText(weight, reps, definition), *arena_)).first;
  return found->second;
}

Node SetTexts::name(const ExerciseDefinition& definition) {
  auto found = names_.find(&definition);
  if (found == names_.end()) found = names_.emplace(&definition, Node::text(Describe::sentenceCase(definition.name), *arena_)).first;
  return found->second;
}

}  // namespace kova::Snapshot
