// One attempt at signing in through the account server's page in the user's browser.
//
// The attempt holds a PKCE code verifier and a state, builds the address of the server's page
// with the verifier's S256 challenge and the state, and reads the "kova-signin" callback by which
// the browser hands control back. The code of a callback is exchanged together with `verifier`
// by the account server client. Nothing here changes the attempt.
//
// An attempt whose tokens could not be drawn (no secure random source worked, sign_in_tokens.h)
// is made all the same, with an empty verifier and state: it has no page address (`url` gives
// none) and takes no callback (`answer` gives `foreign`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/account/sign_in_tokens.h"

namespace kova {

class BrowserSignIn {
 public:
  // The URL scheme of the callback.
  static constexpr std::string_view scheme = "kova-signin";

  // What a callback means for this attempt.
  struct Answer {
    enum class Kind {
      code,       // the sign-in succeeded and handed over `code`
      cancelled,  // the page reported an error: the user broke off the sign-in
      foreign,    // the callback is not this attempt's, or carries neither code nor error
    };
    Kind kind = Kind::foreign;
    std::string code;  // the authorization code; empty unless `kind` is `code`

    friend bool operator==(const Answer&, const Answer&) = default;
  };

  // A new attempt: `verifier` is the first 128 characters of two fresh random tokens joined (64
  // normally), `state` a third token.
  explicit BrowserSignIn(const SignInRandom& random = SignInRandom::system());

  const std::string& verifier() const { return verifier_; }
  const std::string& state() const { return state_; }

  // `codeChallenge` of the verifier.
  std::string challenge() const;

  // The server's sign-in page for this attempt: "signin" appended to the server's path with
  // exactly one "/" between them, and the query replaced by "device", "challenge" and "state"
  // in this order. None when the server URL does not split or rebuild, or the attempt has no
  // tokens.
  std::optional<std::string> url(std::string_view server, std::string_view device) const;

  // Reads a callback: the scheme first (in lower case, "kova-signin"), then the first "state"
  // item, which must equal `state`; then a non-empty first "code" gives `code`, otherwise a
  // first "error" item with a value (an empty one counts) gives `cancelled`; everything else is
  // `foreign`. Never fails.
  Answer answer(std::string_view callback) const;

  friend bool operator==(const BrowserSignIn&, const BrowserSignIn&) = default;

 private:
  std::string verifier_;
  std::string state_;
};

}  // namespace kova
