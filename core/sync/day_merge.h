// The merge of the document's days, day by day and field by field, on their JSON form.
//
// The days object maps a day key to the JSON form of that day's record. Every field of a day
// goes by the value rule (merge_value.h), also a field this merge does not know, with two
// exceptions. The day's plan carries its own `modifiedAt` and is taken whole from the side that
// changed it last, whatever the base and the preference say. The confirmation of sleep
// (`sleepConfirmed` with `sleepConfirmedAt`) travels as one pair; where both sides changed it
// since the base, the later confirmation wins before the canonical tie. A day only the base holds
// is gone, and a day left without any field is left out.
//
// Nothing here fails: a value of the wrong kind reads as absent (a day or days value that is not
// an object) or as the earliest possible time (a stamp that is not a number).
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "core/sync/merge_value.h"

namespace kova::Sync {

// The merged days object of the base, local and server days objects (null where absent).
nlohmann::json mergeDays(const nlohmann::json* base, const nlohmann::json* local,
                         const nlohmann::json* server, Preference preference);

// The rule of a day's plan: the side holding one when the other has none; local when the two are
// equal; else the one whose `modifiedAt` is later (a missing or non-numeric stamp counts as minus
// infinity), equal stamps going to the canonical tie. Null when both are absent.
const nlohmann::json* pickRecord(const nlohmann::json* local, const nlohmann::json* server);

// The day's sleep pair: an object of those of `sleepConfirmed` and `sleepConfirmedAt` that the
// day holds; absent unless `sleepConfirmed` is true or `sleepConfirmedAt` is present.
std::optional<nlohmann::json> sleepPart(const nlohmann::json* day);

// The value rule over sleep pairs, with `laterSleep` deciding before the canonical tie.
const nlohmann::json* mergeSleep(const nlohmann::json* base, const nlohmann::json* local,
                                 const nlohmann::json* server, Preference preference);

// The pair whose `sleepConfirmedAt` is later (a missing or non-numeric time counts as minus
// infinity); null when the two times are the same.
const nlohmann::json* laterSleep(const nlohmann::json& local, const nlohmann::json& server);

// The rule of `sleepConfirmed` and `sleepConfirmedAt` inside the field merge: always absent, since
// the pair is merged on its own.
const nlohmann::json* noValue(const nlohmann::json* base, const nlohmann::json* local,
                              const nlohmann::json* server);

}  // namespace kova::Sync
