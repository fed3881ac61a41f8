/*
 * Keeps the consent as one text in the defaults store and judges it by exact comparison with the
 * current version, so changing that constant makes earlier acceptances count as none.
 */
#include "core/account/server_consent.h"

#include "kova/build_config.h"

namespace kova::ServerConsent {
namespace {

constexpr std::string_view key = "server-consent";

std::string page(std::string_view path) { return "https://" + std::string(build::webHost) + std::string(path); }

}  // namespace

// The static is built on the first call, also when threads race for it, and the reference stays
// valid until the program exits.
const std::string& privacyPage() {
  static const std::string address = page("/privacy.html");
  return address;
}

const std::string& imprintPage() {
  static const std::string address = page("/imprint.html");
  return address;
}

std::optional<std::string> accepted(const DefaultsStore& defaults) {
  if (!isGiven(defaults)) return std::nullopt;
  return std::string(version);
}

// A missing entry reads as an empty optional, which never equals the version.
bool isGiven(const DefaultsStore& defaults) { return defaults.read(key) == version; }

void accept(DefaultsStore& defaults) { defaults.set(key, std::string(version)); }

void revoke(DefaultsStore& defaults) { defaults.remove(key); }

}  // namespace kova::ServerConsent
