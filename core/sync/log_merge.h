// The merge of the assistant's change log.
//
// The log only grows: entries are added and never edited or removed by hand, so it is merged as
// the union of both sides' entries, one per id, oldest first, and cut to the newest
// `logLimit`. The base's log and the preference take no part.
#pragma once

#include <cstddef>
#include <vector>

#include "core/model/workout_session.h"

namespace kova::Sync {

// The most entries the merged log keeps.
inline constexpr std::size_t logLimit = 60;

// The entries joined by id, in the order each id was first met: a later entry with an id already
// held replaces it when its `at` is later; with the same `at` and other contents, when its
// canonical text sorts after the held one's (the held entry standing as the local version).
// `EncodeError` when such a tie meets an entry with a number JSON cannot hold.
std::vector<ClaudeChange> uniqueChanges(const std::vector<ClaudeChange>& entries);

// Local's entries, then the server's, joined by `uniqueChanges`, sorted by (`at`, id), the newest
// `logLimit` kept. Fails as `uniqueChanges`.
std::vector<ClaudeChange> mergeLog(const std::vector<ClaudeChange>& local,
                                   const std::vector<ClaudeChange>& server);

}  // namespace kova::Sync
