// Web domains on block lists: the two lists a new shield starts with, the companion domains of
// popular sites, and the rules that turn what a user typed or pasted into bare host names.
//
// Everything here is a pure function that never fails: an entry that is not a usable domain is
// dropped without a message.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/shared_list.h"
#include "core/variro/block_list.h"

namespace kova::VariroSites {

// The most host names `parse` returns.
inline constexpr std::size_t limit = 200;

// The two lists of a new shield, made once: "social" ("Social media") and "news" ("News"),
// twelve domains each, no apps, no phone choice, stamped `BlockList::unstamped`.
const std::vector<BlockList>& defaultLists();

// The other domains a popular site is served from (short links, content servers, alternative
// host names), keyed by the site's main domain, made once. The keys are the domains of the
// "social" default list; blocking a key blocks its companions too.
const std::map<std::string, std::vector<std::string>>& companions();

// A bare lower-case host name from one typed entry, or none when it is not a usable domain.
// Blanks around the entry, a scheme, a user part, a port, a path, a query, a fragment, leading
// "www." prefixes and dots at either end are dropped. Refused: names without a dot, with an
// empty label, longer than 253 characters, with a label over 63 characters or beginning or ending
// with "-", with characters outside a–z, 0–9, "." and "-" (names in other scripts must be given
// in their ASCII form), or whose last label is not letters only (numeric addresses).
std::optional<std::string> normalize(std::string_view entry);
// Whether `normalize` gives the entry back as it stands: it is a bare, usable host name already.
bool isNormal(std::string_view entry);

// The distinct host names of a pasted text, in the order first seen, at most `limit`. Entries
// are separated by line breaks, commas, spaces, semicolons and tabs; unusable entries and repeats
// are dropped, and reading stops once `limit` names are taken.
std::vector<std::string> parse(std::string_view text);

// The host names to block for a list of domains: each usable domain d gives d, "www." + d and
// "m." + d, and each companion c of d gives c and "www." + c. Each name once, in ascending
// byte order.
std::vector<std::string> expand(const std::vector<std::string>& domains);
// The same over entries held elsewhere; the entries may repeat.
std::vector<std::string> expandViews(std::span<const std::string_view> domains);
// The same again, given `known`: when the names are those of `known`, in its order, the result
// is `known` itself, sharing its names, and no name is made.
SharedList<std::string> expandViews(std::span<const std::string_view> domains, const SharedList<std::string>& known);

}  // namespace kova::VariroSites
