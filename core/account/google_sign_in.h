// Google sign-in: the client side of Google's OAuth 2.0 authorization-code flow for installed
// apps, with PKCE (RFC 7636, S256) and OpenID Connect.
//
// The operations build and read values only: the caller opens `authorizationURL` in the browser
// with the reversed client ID as the callback scheme, passes the redirect to `code`, sends
// `tokenRequest` with that code and passes the answer's body and status to `idToken`. The ID
// token then goes, with the attempt's nonce, to the account server.
#pragma once

#include <string>
#include <string_view>

#include "core/account/sign_in_tokens.h"
#include "core/base/errors.h"
#include "core/net/http.h"

namespace kova::GoogleSignIn {

// A failed sign-in, with one sentence for the user; equal when the sentences are.
class Failure : public Refusal {
 public:
  using Refusal::Refusal;
  friend bool operator==(const Failure& a, const Failure& b) { return a.message() == b.message(); }
};

// One sign-in attempt.
struct Attempt {
  std::string clientID;  // the app's OAuth client ID at Google
  std::string verifier;  // the PKCE code verifier
  std::string state;     // the OAuth state
  std::string nonce;     // the OpenID Connect nonce

  friend bool operator==(const Attempt&, const Attempt&) = default;

  // An attempt with fresh tokens: the verifier is the first 128 characters of two random tokens
  // joined (64 normally, within the 43 to 128 that Google takes), state and nonce one token
  // each. Throws `Failure` "Google did not sign you in. Try again." when no secure random source
  // works.
  static Attempt make(std::string clientID, const SignInRandom& random = SignInRandom::system());
};

// Whether the text has the form of a Google client ID: it ends with Google's client-ID domain,
// has something before it, and holds no white space (Unicode White_Space), "/" or ":". A text
// that is not UTF-8 is none.
bool isValidClientID(std::string_view text);

// The client ID's dot-separated parts in reverse order, joined by "."; empty parts left out. It
// is the URL scheme under which the app receives Google's redirect.
std::string reversedClientID(const Attempt& attempt);

// The reversed client ID followed by ":/oauth2redirect".
std::string redirectURI(const Attempt& attempt);

// Google's authorization page for the attempt, with exactly the eight items "client_id",
// "redirect_uri", "response_type", "scope", "code_challenge", "code_challenge_method", "state",
// "nonce" in this order.
std::string authorizationURL(const Attempt& attempt);

// The authorization code of a redirect. The scheme is checked first (in lower case against the
// reversed client ID), then the first "state" item against `attempt.state`; both failing throw
// `Failure` "Google's answer did not belong to this sign-in. Try again.". A first "error" of
// "access_denied" throws the cancellation error (core/net/errors.h), even with a code; otherwise
// a non-empty first "code" is returned, whatever other error came, and without one `Failure`
// "Google did not sign you in. Try again." is thrown. An attempt without a state takes no
// redirect.
std::string code(const Attempt& attempt, std::string_view redirect);

// The POST to Google's token endpoint that trades the code for tokens: a form body of
// "client_id", "code", "code_verifier", "grant_type", "redirect_uri" in this order, with every
// "+" written "%2B"; a 20-second time-out; no client secret.
HttpRequest tokenRequest(const Attempt& attempt, std::string_view code);

// The ID token of the token endpoint's answer. Throws `Failure` "Google did not sign you in. Try
// again." when the status is outside 200 to 299, or the body is no JSON object with a non-empty
// string "id_token".
std::string idToken(std::string_view body, int status);

}  // namespace kova::GoogleSignIn
