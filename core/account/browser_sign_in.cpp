/*
 * Draws the attempt's random tokens once, sends the browser to a page address carrying the
 * challenge and the state, and later accepts a callback only if it brings the same state back. The
 * verifier itself stays out of the address. The tokens are set together or not at all, and empty
 * ones make both `url` and `answer` refuse.
 */
#include "core/account/browser_sign_in.h"

#include <vector>

#include "core/account/sign_in_callback.h"
#include "core/net/url.h"

namespace kova {

namespace {

constexpr std::size_t kVerifierLength = 128;

}  // namespace

BrowserSignIn::BrowserSignIn(const SignInRandom& random) {
  std::optional<std::string> first = makeVerifier(random);
  std::optional<std::string> second = first ? makeVerifier(random) : std::nullopt;
  std::optional<std::string> state = second ? makeVerifier(random) : std::nullopt;
  if (!state) return;  // no tokens: an attempt that can neither start nor take a callback
  // Two tokens of 32 characters give 64 and are kept whole; two of 72 give 144 and are cut to 128,
  // the longest verifier PKCE allows.
  verifier_ = (*first + *second).substr(0, kVerifierLength);
  state_ = std::move(*state);
}

std::string BrowserSignIn::challenge() const { return codeChallenge(verifier_); }

std::optional<std::string> BrowserSignIn::url(std::string_view server, std::string_view device) const {
  if (state_.empty() || verifier_.empty()) return std::nullopt;
  std::optional<UrlParts> parts = UrlParts::split(server);
  if (!parts) return std::nullopt;
  if (parts->path.empty() ? parts->authority.has_value() : parts->path.back() != '/') {
    parts->path += '/';
  }
  parts->path += "signin";
  const std::vector<QueryItem> items{
      {"device", std::string(device)}, {"challenge", challenge()}, {"state", state_}};
  parts->setQueryItems(items);
  return parts->build();
}

BrowserSignIn::Answer BrowserSignIn::answer(std::string_view callback) const {
  const Answer foreign{Answer::Kind::foreign, {}};
  SignInCallback read = SignInCallback::read(callback);
  if (!read.hasScheme(scheme)) return foreign;
  std::optional<std::string> state = read.first("state");
  if (state_.empty() || !state || *state != state_) return foreign;
  // Checked before "error", so a callback carrying both counts as a success.
  if (std::optional<std::string> code = read.first("code"); code && !code->empty()) {
    return {Answer::Kind::code, std::move(*code)};
  }
  if (read.first("error")) return {Answer::Kind::cancelled, {}};
  return foreign;
}

}  // namespace kova
