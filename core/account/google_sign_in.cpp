/*
 * Builds the requests of one Google sign-in and reads the answers, without sending anything
 * itself. The values drawn in Attempt::make tie the steps together: the authorization URL carries
 * the state, the nonce and a hash of the verifier, the redirect must bring the same state back,
 * and the token request finally shows the verifier. The same Attempt must therefore be kept from
 * the first step to the last. Both requests derive the redirect URI from its client ID, so they
 * name the same one.
 */
#include "core/account/google_sign_in.h"

#include <unicode/uchar.h>

#include <vector>

#include "core/account/sign_in_callback.h"
#include "core/base/json.h"
#include "core/base/text.h"
#include "core/net/errors.h"
#include "core/net/url.h"

namespace kova::GoogleSignIn {

namespace {

// Google's documented endpoints and the domain every one of its client IDs ends with.
constexpr std::string_view kAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
constexpr std::string_view kTokenEndpoint = "https://oauth2.googleapis.com/token";
constexpr std::string_view kClientIDSuffix = ".apps.googleusercontent.com";
static_assert(kClientIDSuffix.size() == 27);

constexpr const char* kForeignAnswer = "Google's answer did not belong to this sign-in. Try again.";
constexpr const char* kNotSignedIn = "Google did not sign you in. Try again.";

constexpr std::size_t kVerifierLength = 128;

std::string token(const SignInRandom& random) {
  std::optional<std::string> drawn = makeVerifier(random);
  // Turns a missing token into an exception, so make never returns an attempt with an empty field
  // for lack of randomness.
  if (!drawn) throw Failure(kNotSignedIn);
  return std::move(*drawn);
}

}  // namespace

Attempt Attempt::make(std::string clientID, const SignInRandom& random) {
  std::string verifier = token(random);
  // Two tokens of 32 characters give 64 and nothing is cut; two of 72 give 144, cut to 128. State
  // and nonce are drawn separately below, since they travel in the URL while the verifier must not
  // be readable from it.
  verifier = (verifier + token(random)).substr(0, kVerifierLength);
  std::string state = token(random);
  std::string nonce = token(random);
  return {std::move(clientID), std::move(verifier), std::move(state), std::move(nonce)};
}

bool isValidClientID(std::string_view text) {
  if (text.size() <= kClientIDSuffix.size() || !text.ends_with(kClientIDSuffix)) return false;
  if (!unicode::isValidUTF8(text)) return false;
  for (char32_t c : unicode::codePoints(text)) {
    // redirectURI puts ":/oauth2redirect" behind the reversed ID, so a ":" or "/" inside the ID
    // would end the scheme too early.
    if (c == U'/' || c == U':' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE)) {
      return false;
    }
  }
  return true;
}

std::string reversedClientID(const Attempt& attempt) {
  std::vector<std::string_view> parts;
  std::string_view rest = attempt.clientID;
  while (true) {
    std::size_t dot = rest.find('.');
    // Without a further dot, substr takes the whole rest, so the last part is stored before the
    // loop ends. "a..b" gives the parts "a" and "b", and so "b.a".
    std::string_view part = rest.substr(0, dot);
    if (!part.empty()) parts.push_back(part);
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += *it;
  }
  return out;
}

std::string redirectURI(const Attempt& attempt) { return reversedClientID(attempt) + ":/oauth2redirect"; }

std::string authorizationURL(const Attempt& attempt) {
  const std::vector<QueryItem> items{
      {"client_id", attempt.clientID},
      {"redirect_uri", redirectURI(attempt)},
      {"response_type", "code"},
      {"scope", "openid email profile"},
      {"code_challenge", codeChallenge(attempt.verifier)},
      {"code_challenge_method", "S256"},
      {"state", attempt.state},
      {"nonce", attempt.nonce},
  };
  return std::string(kAuthorizationEndpoint) + "?" + encodeQuery(items);
}

std::string code(const Attempt& attempt, std::string_view redirect) {
  SignInCallback read = SignInCallback::read(redirect);
  if (!read.hasScheme(reversedClientID(attempt))) throw Failure(kForeignAnswer);
  std::optional<std::string> state = read.first("state");
  // The state is compared before "error" is read, so a redirect from elsewhere cannot pass for the
  // user's cancellation. The test for an empty attempt.state is needed because "state=" in the
  // redirect would otherwise match it.
  if (attempt.state.empty() || !state || *state != attempt.state) throw Failure(kForeignAnswer);
  if (read.first("error") == "access_denied") throw cancellationError();
  std::optional<std::string> code = read.first("code");
  if (!code || code->empty()) throw Failure(kNotSignedIn);
  return std::move(*code);
}

HttpRequest tokenRequest(const Attempt& attempt, std::string_view code) {
  const std::vector<QueryItem> items{
      {"client_id", attempt.clientID},
      {"code", std::string(code)},
      {"code_verifier", attempt.verifier},
      {"grant_type", "authorization_code"},
      {"redirect_uri", redirectURI(attempt)},
  };
  // A form body reads "+" as a space, and the query encoding leaves "+" as it is.
  std::string body;
  // Spaces are already "%20" here, so a "+" in the encoded text is a literal plus: "a+b c" becomes
  // "a%2Bb%20c".
  for (char c : encodeQuery(items)) {
    if (c == '+') {
      body += "%2B";
    } else {
      body += c;
    }
  }
  HttpRequest request;
  request.method = "POST";
  request.url = std::string(kTokenEndpoint);
  request.timeout = 20;
  request.setHeader("Content-Type", "application/x-www-form-urlencoded");
  request.body = std::move(body);
  return request;
}

std::string idToken(std::string_view body, int status) {
  // Declared outside the try block because the value found below is read from it after parsing.
  std::optional<json::Document> document;
  try {
    document.emplace(json::Document::parse(body));
  } catch (const DecodeError&) {
    // Read as an object without fields.
  }
  if (status < 200 || status > 299) throw Failure(kNotSignedIn);
  if (document && document->root().kind() == json::Kind::object) {
    std::optional<json::Value> token = document->root().object().find("id_token");
    if (token && token->kind() == json::Kind::string && !token->string().empty()) {
      return std::string(token->string());
    }
  }
  throw Failure(kNotSignedIn);
}

}  // namespace kova::GoogleSignIn
