// The three-way merge of the whole document: the base (the copy this device and the server last
// agreed on, absent before the first completed sync), the local copy and the server's copy.
//
// The merge is a function over values; it reads no clock, file or setting. It first brings each
// copy to the current version and returns early where no merge is needed: equal copies give the
// local one, and with a base, the side that alone changed since it wins whole (whatever its
// version). Only then is a copy from a newer system refused. Otherwise the document is built
// key by key: the settings and each day field by field on their JSON form, the records with an
// identity and a stamp record by record against the joined tombstones, the other records whole
// from one side, and the shield from its separately merged parts; every list is then put into its
// own order (list_order.h). The rebuilt document is what its JSON text reads back as, without
// that text being written whole (read_back.h): a part the base holds as it is stands as it is,
// since the base is a copy that was read back (a stored or fetched copy), and every other part is
// written and read back.
//
// Without a base, one side is preferred wherever the two differ: local only when it is onboarded
// and the server is not, else the server. A base is set aside when local is not onboarded and
// the server is, so a fresh install adopts the account's data instead of undoing it.
//
// The result is local itself or the server's copy itself when the merge ends early, or when the
// rebuilt document has the same content as exactly one of them (`sameContent`): a caller tells by
// equality whether anything came in (the result differs from local) or must go out (it differs
// from the server's copy).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/model/app_data.h"
#include "core/sync/failure.h"

namespace kova::Sync {

// The version the merge writes; copies above it are not merged.
inline constexpr int64_t newestVersion = AppData::currentVersion;

// The sentences of the merge's failures.
inline constexpr std::string_view newerVersionMessage =
    "The data comes from a newer version of Kova. Update Kova on this device.";
inline constexpr std::string_view unreadableMessage = "The data could not be read for merging.";
inline constexpr std::string_view notTogetherMessage =
    "The two copies of the data could not be brought together.";

// The merged document of `base` (null when there is none), `local` and `server`. Fails, with
// nothing changed, with `Failure`: `newerVersionMessage` when a merge is needed and local or the
// server's copy is above `newestVersion`; `unreadableMessage` when a copy's settings or one of its
// days does not read back as a JSON object; `notTogetherMessage` when the rebuilt document cannot
// be written or read back as a document. `EncodeError` as it stands when a copy's settings or
// days, or a merged part, hold a number JSON cannot hold.
AppData merge(const AppData* base, const AppData& local, const AppData& server);

// Whether two documents are equal up to the order of their lists: `tasks`, `focusSessions`,
// `meals`, `claudeLog` and the shield's `lists` and `schedules` compared sorted by id, `sessions`
// sorted by the upper-case text of their id (stable sorts, so records with one id keep their
// order). Favourites and every other field compare as they stand.
bool sameContent(const AppData& a, const AppData& b);

// The settings of one copy ready for the field merge: absent unless `settings` is an object; in
// it, every value that is an array of whole numbers (integral floating-point numbers, and the
// empty array, included) sorted ascending, so that a set written in another order is unchanged.
std::optional<nlohmann::json> normalizedSettings(const nlohmann::json& settings);

// The tombstones of both copies: local's, with the server's added, the later time where both hold
// a key. The base's are not read, and none is ever dropped.
TombstoneMap joinedTombstones(const TombstoneMap& local, const TombstoneMap& server);

}  // namespace kova::Sync
