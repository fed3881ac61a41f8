// The value rule of the three-way merge, and the field-by-field merge of an object.
//
// A merge sees three versions of each thing: the base (what this device and the server last
// agreed on), the local and the server version. With a base, the side that left the base's value
// as it was gives way to the side that changed it, a change wins over a removal, and two
// different changes go to the canonical tie (canonical_text.h). Without a base (a first sync),
// one side is preferred wherever it has a value.
//
// Values are passed as pointers, null for absent, and the rules hand back one of the pointers
// they were given (or null): a result lives as long as the values it came from.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/sync/canonical_text.h"

namespace kova::Sync {

// The side preferred where no base takes part; `none` whenever a base takes part.
enum class Preference { none, serverFirst, localFirst };

// The value behind an optional, or null when it is empty.
template <class T>
const T* maybe(const std::optional<T>& value) {
  return value ? &*value : nullptr;
}

// Whether two values are the same: both absent, or both present and equal by `==`.
template <class T>
bool same(const T* a, const T* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

// A decider that never answers.
struct NoDecider {
  template <class T>
  const T* operator()(const T&, const T&) const {
    return nullptr;
  }
};

// The three-way rule over versions of any kind, compared by `==`:
//   1. local and server the same (both absent included): local;
//   2. server first: server when present, else local; local first: local when present, else
//      server;
//   3. with a base: local the same as the base gives server, else server the same as the base
//      gives local (the side that changed it, or removed it, wins); else an absent side gives the
//      other (a change wins over a removal);
//   4. else `decide` (local, server) when it names one, else the canonical tie of the texts that
//      `text` writes. A failure of `text` is passed on.
template <class T, class Decide, class Text>
const T* mergeThreeWay(const T* base, const T* local, const T* server, Preference preference,
                       Decide&& decide, Text&& text) {
  if (same(local, server)) return local;
  if (preference == Preference::serverFirst) return server ? server : local;
  if (preference == Preference::localFirst) return local ? local : server;
  if (same(local, base)) return server;
  if (same(server, base)) return local;
  if (!local) return server;
  if (!server) return local;
  if (const T* decided = decide(*local, *server)) return decided;
  return &canonicalTie(*local, *server, text);
}

// Whether two JSON values are equal: both absent, or both present with equal trees (objects by
// their keys and the values under them, arrays element by element, texts and numbers by value).
// An absent value and an empty object are not equal.
inline bool sameValue(const nlohmann::json* a, const nlohmann::json* b) { return same(a, b); }

// The value rule over JSON values: `mergeThreeWay` without a decider, the tie on `valueText`.
// Never fails.
const nlohmann::json* mergeValue(const nlohmann::json* base, const nlohmann::json* local,
                                 const nlohmann::json* server, Preference preference);

// A rule of its own for one key of an object: from the key's base, local and server values
// (null where absent) to one of them or to null.
using FieldRule = std::function<const nlohmann::json*(
    const nlohmann::json* base, const nlohmann::json* local, const nlohmann::json* server)>;
using FieldRules = std::map<std::string, FieldRule, std::less<>>;

// The value under `key` of an object; null when the object is absent, is not an object or has
// no such key.
const nlohmann::json* member(const nlohmann::json* object, std::string_view key);

// Calls `visit` once for each key of `local` and, after them, each key of `server` that `local`
// lacks (a value that is absent or not an object has no keys); each side's keys in byte order.
void forEachKey(const nlohmann::json* local, const nlohmann::json* server,
                const std::function<void(const std::string& key)>& visit);

// The object merged key by key: the keys of `local` and `server` are visited (a value that is
// absent or not an object has none), so a key only the base holds is gone. Each key takes the
// value of its rule in `rules`, or else `mergeValue`; a key whose value ends absent is left out.
// The result may be empty. Never fails.
nlohmann::json mergeFields(const nlohmann::json* base, const nlohmann::json* local,
                           const nlohmann::json* server, const FieldRules& rules,
                           Preference preference);

}  // namespace kova::Sync
