/*
 * Checks the sign-in values step by step without a network: the client ID's form, the redirect URI
 * derived from it, the authorization URL, the reading of redirects, the token request and the
 * answer to it. Most tests share the fixed attempt below, so expected texts can be written out in
 * full. The last test draws real tokens and then replaces the random sources with failing ones, to
 * reach the fallback and the refusal.
 */
#include "core/account/google_sign_in.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "core/net/errors.h"
#include "core/net/url.h"

namespace kova {
namespace {

using GoogleSignIn::Attempt;
using GoogleSignIn::Failure;

const std::string kSuffix = ".apps.googleusercontent.com";
// Both sentences are spelled out again because the constants in the implementation are local to
// it; a change of wording there must be repeated here.
const char* kForeign = "Google's answer did not belong to this sign-in. Try again.";
const char* kNotSignedIn = "Google did not sign you in. Try again.";

// The "+" in the verifier is there for the token request, whose form body must not contain a bare
// plus.
Attempt attempt() { return {"123-abc" + kSuffix, "v3rifier-with+plus", "st4te", "n0nce"}; }

// The message of the Failure that `run` throws; a test failure when it throws none.
template <class F>
std::string failureOf(F run) {
  try {
    run();
  } catch (const Failure& f) {
    return f.message();
  }
  // ADD_FAILURE does not leave the function, so an empty text is returned and the caller's
  // comparison fails as well. An exception of another type passes through to the test framework.
  ADD_FAILURE() << "no GoogleSignIn::Failure";
  return "";
}

TEST(GoogleSignIn, ClientIDForm) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The cases reach different checks. The bare suffix fails on length, as something must stand
  // before it. A trailing space already breaks the ending, while a leading one passes that check
  // and is caught only by the loop over code points. The byte 0xFF cannot occur in UTF-8, and the
  // upper-case domain shows that the ending is compared exactly.
  const Case cases[] = {
      {"123-abc" + kSuffix, true},
      {"1" + kSuffix, true},
      {"1.2" + kSuffix, true},
      {kSuffix, false},
      {"", false},
      {"123-abc" + kSuffix + " ", false},
      {" 123-abc" + kSuffix, false},
      {"123\tabc" + kSuffix, false},
      {"123\u00A0abc" + kSuffix, false},  // no-break space
      {"123\u3000abc" + kSuffix, false},  // ideographic space
      {"123\u2028abc" + kSuffix, false},  // line separator
      {"123\u200Babc" + kSuffix, true},   // zero-width space has no White_Space property
      {"123/abc" + kSuffix, false},
      {"123:abc" + kSuffix, false},
      {"123-abc.APPS.GOOGLEUSERCONTENT.COM", false},
      {"123-abc.apps.googleusercontent.co", false},
      {"123\xff" + kSuffix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GoogleSignIn::isValidClientID(c.text), c.valid);
  }
}

TEST(GoogleSignIn, ReversedClientIDAndRedirect) {
  EXPECT_EQ(GoogleSignIn::reversedClientID(attempt()), "com.googleusercontent.apps.123-abc");
  EXPECT_EQ(GoogleSignIn::redirectURI(attempt()), "com.googleusercontent.apps.123-abc:/oauth2redirect");
  Attempt dots = attempt();
  // The joined ID is ".a..b..apps.googleusercontent.com": its three empty parts vanish, and the
  // rest is reversed.
  dots.clientID = ".a..b." + kSuffix;
  EXPECT_EQ(GoogleSignIn::reversedClientID(dots), "com.googleusercontent.apps.b.a");
}

TEST(GoogleSignIn, AuthorizationURLCarriesTheEightItemsInOrder) {
  std::string url = GoogleSignIn::authorizationURL(attempt());
  std::optional<UrlParts> parts = UrlParts::split(url);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->path, "/o/oauth2/v2/auth");
  // Looks at the raw URL, because the comparison of decoded items below does not show how the
  // spaces were written.
  EXPECT_NE(url.find("&scope=openid%20email%20profile&"), std::string::npos) << url;
  const std::vector<QueryItem> items{
      {"client_id", "123-abc" + kSuffix},
      {"redirect_uri", "com.googleusercontent.apps.123-abc:/oauth2redirect"},
      {"response_type", "code"},
      {"scope", "openid email profile"},
      {"code_challenge", codeChallenge("v3rifier-with+plus")},
      {"code_challenge_method", "S256"},
      {"state", "st4te"},
      {"nonce", "n0nce"},
  };
  // Comparing the whole lists checks number and order as well as content, so an added or moved
  // item fails here.
  EXPECT_EQ(parts->queryItems(), items);
}

TEST(GoogleSignIn, ReadsTheRedirect) {
  const std::string base = "com.googleusercontent.apps.123-abc:/oauth2redirect";
  struct Case {
    std::string redirect;
    std::string code;     // the code returned, when `failure` is empty and not cancelled
    std::string failure;  // the Failure's message
    bool cancelled = false;
  };
  // Groups of cases pin down what counts. The scheme is matched without regard to case, and the
  // path is not looked at. Only the first item of a name decides: "?state&state=st4te" is refused
  // although the second state fits, and "error&error=access_denied" does not cancel. An error
  // other than access_denied gives way to a code that came with it.
  const Case cases[] = {
      {base + "?state=st4te&code=4/0abc", "4/0abc", ""},
      {"COM.GoogleUserContent.APPS.123-ABC:/oauth2redirect?state=st4te&code=c", "c", ""},
      {"com.googleusercontent.apps.123-abc:/elsewhere?code=c&state=st4te", "c", ""},
      {base + "?state=st4te&error=server_error&code=c", "c", ""},
      {base + "?state=st4te&error=access_denied&code=c", "", "", true},
      {base + "?state=st4te&error=access_denied", "", "", true},
      {base + "?state=st4te&error=server_error", "", kNotSignedIn},
      {base + "?state=st4te&code=", "", kNotSignedIn},
      {base + "?state=st4te&code&code=c", "", kNotSignedIn},
      {base + "?state=st4te", "", kNotSignedIn},
      {base + "?code=c", "", kForeign},
      {base + "?state&state=st4te&code=c", "", kForeign},
      {base + "?state=other&code=c", "", kForeign},
      {base + "?state=st4te&code=c&error=access_denied&error=x", "", "", true},
      {base + "?state=st4te&error&error=access_denied&code=c", "c", ""},
      {base, "", kForeign},
      {"com.example.other:/oauth2redirect?state=st4te&code=c", "", kForeign},
      {"/oauth2redirect?state=st4te&code=c", "", kForeign},
      {base + "?state=st4te&code=a b", "", kForeign},  // does not split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirect);
    try {
      std::string code = GoogleSignIn::code(attempt(), c.redirect);
      // Each case has one permitted outcome. A code returned where a failure or cancellation is
      // expected fails here; a Failure where a code or cancellation is expected fails below, since
      // its message is compared with "".
      EXPECT_TRUE(c.failure.empty() && !c.cancelled) << "returned " << code;
      EXPECT_EQ(code, c.code);
    } catch (const Failure& f) {
      EXPECT_EQ(f.message(), c.failure);
    } catch (const std::system_error& e) {
      EXPECT_TRUE(c.cancelled) << e.what();
      EXPECT_TRUE(isCancellation(e));
    }
  }
  Attempt stateless = attempt();
  stateless.state = "";
  // Both states are empty and so equal; only the separate check for an attempt without a state
  // refuses this redirect.
  EXPECT_EQ(failureOf([&] { GoogleSignIn::code(stateless, base + "?state=&code=c"); }), kForeign);
}

TEST(GoogleSignIn, TokenRequest) {
  // The code holds a slash, a plus and a space, which come out as "/", "%2B" and "%20".
  HttpRequest request = GoogleSignIn::tokenRequest(attempt(), "4/0a+b c");
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(request.timeout, 20);
  EXPECT_EQ(request.headers, (std::vector<HttpHeader>{{"Content-Type", "application/x-www-form-urlencoded"}}));
  EXPECT_EQ(request.body,
            "client_id=123-abc.apps.googleusercontent.com&code=4/0a%2Bb%20c&code_verifier=v3rifier-with%2Bplus"
            "&grant_type=authorization_code&redirect_uri=com.googleusercontent.apps.123-abc:/oauth2redirect");
  EXPECT_EQ(request.body->find('+'), std::string::npos);
}

TEST(GoogleSignIn, IdTokenFromTheAnswer) {
  EXPECT_EQ(GoogleSignIn::idToken(R"({"access_token":"a","id_token":"eyJ.x.y"})", 200), "eyJ.x.y");
  // 299 is the last status accepted; 199 and 300 among the failing cases lie just outside the
  // range.
  EXPECT_EQ(GoogleSignIn::idToken(R"({"id_token":"t"})", 299), "t");
  struct Case {
    const char* body;
    int status;
  };
  const Case failing[] = {
      {R"({"id_token":"t"})", 400},
      {R"({"id_token":"t"})", 199},
      {R"({"id_token":"t"})", 300},
      {R"({"id_token":""})", 200},
      {R"({"id_token":12})", 200},
      {R"({"id_token":null})", 200},
      {R"({})", 200},
      {R"(["id_token","t"])", 200},
      {R"("t")", 200},
      {"not json", 200},
      {"", 200},
      {R"({"error":"invalid_grant"})", 400},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(failureOf([&] { GoogleSignIn::idToken(c.body, c.status); }), kNotSignedIn);
  }
}

TEST(GoogleSignIn, AttemptWithFreshTokensOrNone) {
  Attempt made = Attempt::make("123-abc" + kSuffix);
  EXPECT_EQ(made.clientID, "123-abc" + kSuffix);
  EXPECT_EQ(made.verifier.size(), 64u);
  EXPECT_EQ(made.state.size(), 32u);
  EXPECT_EQ(made.nonce.size(), 32u);
  EXPECT_NE(made, Attempt::make("123-abc" + kSuffix));

  SignInRandom uuidsOnly = SignInRandom::system();
  uuidsOnly.bytes = [](std::span<unsigned char>) { return false; };
  Attempt fallback = Attempt::make("x", uuidsOnly);
  // With the byte source failing, a token is 72 characters long, as the state shows. Two make 144,
  // so this is the case where the verifier is really cut.
  EXPECT_EQ(fallback.verifier.size(), 128u);
  EXPECT_EQ(fallback.state.size(), 72u);

  SignInRandom none{[](std::span<unsigned char>) { return false; },
                    []() -> std::optional<std::string> { return std::nullopt; }};
  // With both sources failing there is no token at all, and make must throw rather than go on with
  // a weak one.
  EXPECT_EQ(failureOf([&] { Attempt::make("x", none); }), kNotSignedIn);
}

}  // namespace
}  // namespace kova
