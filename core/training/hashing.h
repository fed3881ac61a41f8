// Combining hashes of a record's fields.
//
// The training records hash their fields in declaration order, folding each field's hash into a
// running seed. Floating-point fields go through std::hash<double>, which gives 0 and −0 the same
// hash, as their numeric equality needs.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kova {

// The seed with one more hash folded in.
inline std::size_t hashMix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// An absent value hashes as 0, a present one as its hash folded into a marker.
template <class T>
std::size_t hashOptional(const std::optional<T>& value) {
  return value ? hashMix(1, std::hash<T>{}(*value)) : 0;
}

// The elements of a list in order, after its size.
template <class T>
std::size_t hashList(const std::vector<T>& list) {
  std::size_t seed = std::hash<std::size_t>{}(list.size());
  for (const T& element : list) seed = hashMix(seed, std::hash<T>{}(element));
  return seed;
}

// The entries of a map in key order (the order equal maps share), after its size.
template <class K, class V, class C>
std::size_t hashMap(const std::map<K, V, C>& map) {
  std::size_t seed = std::hash<std::size_t>{}(map.size());
  for (const auto& [key, value] : map) {
    seed = hashMix(seed, std::hash<K>{}(key));
    seed = hashMix(seed, std::hash<V>{}(value));
  }
  return seed;
}

}  // namespace kova
