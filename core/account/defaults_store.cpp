/*
 * Keeps texts in a map, with each operation holding the mutex throughout, so threads never meet a
 * half-made change.
 */
#include "core/account/defaults_store.h"

#include <utility>

namespace kova {

std::optional<std::string> MemoryDefaultsStore::read(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = texts_.find(key);
  if (it == texts_.end()) return std::nullopt;
  // Copied while the lock is held, so later changes cannot affect it.
  return it->second;
}

void MemoryDefaultsStore::set(std::string_view key, std::string text) {
  std::lock_guard lock(mutex_);
  texts_.insert_or_assign(std::string(key), std::move(text));
}

void MemoryDefaultsStore::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = texts_.find(key);
  if (it != texts_.end()) texts_.erase(it);
}

}  // namespace kova
