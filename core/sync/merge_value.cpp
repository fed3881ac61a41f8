/*
 * Applies the three-way rule to JSON, for one value or across an object's keys. `mergeFields`
 * walks the keys with `forEachKey`, finds each one's three versions with `member`, and lets the
 * key's own rule or `mergeValue` pick a pointer. The picked value is copied, so the merged object
 * does not depend on its inputs afterwards.
 */
#include "core/sync/merge_value.h"

namespace kova::Sync {

const nlohmann::json* mergeValue(const nlohmann::json* base, const nlohmann::json* local,
                                 const nlohmann::json* server, Preference preference) {
  return mergeThreeWay(base, local, server, preference, NoDecider{}, valueText);
}

const nlohmann::json* member(const nlohmann::json* object, std::string_view key) {
  if (!object || !object->is_object()) return nullptr;
  auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

void forEachKey(const nlohmann::json* local, const nlohmann::json* server,
                const std::function<void(const std::string& key)>& visit) {
  if (local && local->is_object()) {
    for (auto it = local->begin(); it != local->end(); ++it) visit(it.key());
  }
  if (server && server->is_object()) {
    for (auto it = server->begin(); it != server->end(); ++it) {
      // With `local` null or not an object, `member` finds nothing and each server key is visited.
      if (!member(local, it.key())) visit(it.key());
    }
  }
}

nlohmann::json mergeFields(const nlohmann::json* base, const nlohmann::json* local,
                           const nlohmann::json* server, const FieldRules& rules,
                           Preference preference) {
  nlohmann::json merged = nlohmann::json::object();
  forEachKey(local, server, [&](const std::string& key) {
    const nlohmann::json* b = member(base, key);
    const nlohmann::json* l = member(local, key);
    const nlohmann::json* s = member(server, key);
    auto rule = rules.find(key);
    const nlohmann::json* value =
        rule != rules.end() ? rule->second(b, l, s) : mergeValue(b, l, s, preference);
    // A JSON null is a present value behind a non-null pointer, so it is kept.
    if (value) merged.emplace(key, *value);
  });
  return merged;
}

}  // namespace kova::Sync
