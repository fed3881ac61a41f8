// The user's consent to the use of the app's servers: the version of the consent the user
// accepted, kept in the user defaults store under "server-consent", and the addresses of the
// two web pages that belong to it.
//
// Only an acceptance of the current `version` counts. Versions have no order: a stored text
// that is older, newer or malformed counts the same as none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/account/defaults_store.h"

namespace kova::ServerConsent {

// The current version of the consent.
inline constexpr std::string_view version = "2026-12-21";

// The privacy page ("/privacy.html") and the imprint page ("/imprint.html") on the maker's web
// site over https; the host is a build setting (KOVA_WEB_HOST). Made once, on first use.
const std::string& privacyPage();
const std::string& imprintPage();

// The current version when the store holds exactly it; none otherwise (also when nothing is
// stored).
std::optional<std::string> accepted(const DefaultsStore& defaults);
// Whether the store holds exactly the current version.
bool isGiven(const DefaultsStore& defaults);
// Stores the current version, replacing any earlier acceptance.
void accept(DefaultsStore& defaults);
// Removes the acceptance.
void revoke(DefaultsStore& defaults);

}  // namespace kova::ServerConsent
