/*
 * Merges two copies of the days object against an optional base, one day at a time, into a new
 * object. Each day first goes through the field merge, where dayRules sends the plan to pickRecord
 * and holds the sleep fields back; the sleep pair is then merged on its own and written into the
 * result. pickRecord and laterSleep return pointers to their own arguments, so those must outlive
 * the result.
 */
#include "core/sync/day_merge.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/sync/canonical_text.h"

namespace kova::Sync {
namespace {

constexpr std::string_view planKey = "plan";
constexpr std::string_view confirmedKey = "sleepConfirmed";
constexpr std::string_view confirmedAtKey = "sleepConfirmedAt";

// The number under `key`, or minus infinity when there is none.
double timeUnder(const nlohmann::json& value, std::string_view key) {
  const nlohmann::json* time = member(&value, key);
  // Any finite stamp beats a missing one, and two missing stamps compare equal, which sends the
  // callers on to their tie.
  if (!time || !time->is_number()) return -std::numeric_limits<double>::infinity();
  return time->get<double>();
}

// The day under `key` when it is an object.
const nlohmann::json* dayUnder(const nlohmann::json* days, const std::string& key) {
  const nlohmann::json* day = member(days, key);
  return day && day->is_object() ? day : nullptr;
}

const FieldRules& dayRules() {
  static const FieldRules rules = {
      {std::string(planKey),
       [](const nlohmann::json*, const nlohmann::json* local, const nlohmann::json* server) {
         // The base is ignored, so a plan removed on one side but still held by the other stays.
         return pickRecord(local, server);
       }},
      {std::string(confirmedKey), noValue},
      {std::string(confirmedAtKey), noValue},
  };
  return rules;
}

}  // namespace

nlohmann::json mergeDays(const nlohmann::json* base, const nlohmann::json* local,
                         const nlohmann::json* server, Preference preference) {
  nlohmann::json days = nlohmann::json::object();
  // The base's keys are not walked, so a day only the base holds never reaches the result.
  forEachKey(local, server, [&](const std::string& key) {
    const nlohmann::json* b = dayUnder(base, key);
    const nlohmann::json* l = dayUnder(local, key);
    const nlohmann::json* s = dayUnder(server, key);
    nlohmann::json merged = mergeFields(b, l, s, dayRules(), preference);
    // These optionals own the pairs that `pair` may point into, so they must live until the copy
    // below is done.
    const std::optional<nlohmann::json> basePair = sleepPart(b), localPair = sleepPart(l),
                                        serverPair = sleepPart(s);
    const nlohmann::json* pair =
        mergeSleep(maybe(basePair), maybe(localPair), maybe(serverPair), preference);
    if (pair && pair->is_object()) {
      // noValue kept both sleep fields out of `merged`, so a winning pair without a time leaves no
      // time from the other side behind.
      for (auto it = pair->begin(); it != pair->end(); ++it) merged[it.key()] = it.value();
    }
    // Tested only after the pair is written, or a day holding nothing but a sleep pair would be
    // lost.
    if (!merged.empty()) days.emplace(key, std::move(merged));
  });
  return days;
}

const nlohmann::json* pickRecord(const nlohmann::json* local, const nlohmann::json* server) {
  if (!local) return server;
  if (!server) return local;
  if (sameValue(local, server)) return local;
  const double localStamp = timeUnder(*local, "modifiedAt");
  const double serverStamp = timeUnder(*server, "modifiedAt");
  // Two missing stamps also end here. The tie goes by text and not by side, so both devices settle
  // on the same plan.
  if (localStamp == serverStamp) return &canonicalTie(*local, *server, valueText);
  return localStamp > serverStamp ? local : server;
}

std::optional<nlohmann::json> sleepPart(const nlohmann::json* day) {
  if (!day || !day->is_object()) return std::nullopt;
  const nlohmann::json* confirmed = member(day, confirmedKey);
  const nlohmann::json* confirmedAt = member(day, confirmedAtKey);
  const bool isConfirmed = confirmed && confirmed->is_boolean() && confirmed->get<bool>();
  // A false flag without a time is no pair and therefore vanishes from the merged day:
  // {"sleepConfirmed":false,"cards":3} comes out as {"cards":3}.
  if (!isConfirmed && !confirmedAt) return std::nullopt;
  nlohmann::json pair = nlohmann::json::object();
  if (confirmed) pair.emplace(confirmedKey, *confirmed);
  if (confirmedAt) pair.emplace(confirmedAtKey, *confirmedAt);
  return pair;
}

const nlohmann::json* mergeSleep(const nlohmann::json* base, const nlohmann::json* local,
                                 const nlohmann::json* server, Preference preference) {
  return mergeThreeWay(base, local, server, preference, laterSleep, valueText);
}

const nlohmann::json* laterSleep(const nlohmann::json& local, const nlohmann::json& server) {
  const double localTime = timeUnder(local, confirmedAtKey);
  const double serverTime = timeUnder(server, confirmedAtKey);
  // Null means undecided here, not absent: mergeSleep then goes on to the canonical tie.
  if (localTime == serverTime) return nullptr;
  return localTime > serverTime ? &local : &server;
}

const nlohmann::json* noValue(const nlohmann::json*, const nlohmann::json*, const nlohmann::json*) {
  return nullptr;
}

}  // namespace kova::Sync
