/*
 * Checks an attempt from its random tokens through the page address to the reading of callbacks.
 * Real random tokens are used, so expected addresses and callbacks are built from the attempt's
 * own state and challenge instead of fixed texts. Failing sources are swapped in to reach the
 * longer fallback tokens and the attempt that has no tokens.
 */
#include "core/account/browser_sign_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/url.h"

namespace kova {
namespace {

using Kind = BrowserSignIn::Answer::Kind;

// Replaces only the sources passed as false and keeps the system's for the others, so (false,
// true) leaves the UUID source as the working one.
SignInRandom failing(bool bytes, bool uuids) {
  SignInRandom random = SignInRandom::system();
  if (!bytes) random.bytes = [](std::span<unsigned char>) { return false; };
  if (!uuids) random.uuid = []() -> std::optional<std::string> { return std::nullopt; };
  return random;
}

TEST(BrowserSignIn, TokenLengthsNormallyAndWithTheByteSourceFailing) {
  BrowserSignIn normal;
  EXPECT_EQ(normal.verifier().size(), 64u);
  EXPECT_EQ(normal.state().size(), 32u);
  EXPECT_EQ(normal.challenge(), codeChallenge(normal.verifier()));
  // The halves come from separate draws; equal halves would mean that one token was used twice.
  EXPECT_NE(normal.verifier().substr(0, 32), normal.verifier().substr(32));
  EXPECT_NE(normal, BrowserSignIn());

  BrowserSignIn fallback(failing(false, true));
  // The state shows that a token now has 72 characters, so two would make 144 and the verifier
  // must be cut.
  EXPECT_EQ(fallback.verifier().size(), 128u);
  EXPECT_EQ(fallback.state().size(), 72u);
  EXPECT_TRUE(fallback.url("https://a.example", "Mac"));
}

TEST(BrowserSignIn, WithoutAnySecureSourceTheAttemptCannotStartOrFinish) {
  BrowserSignIn dead(failing(false, false));
  EXPECT_EQ(dead.verifier(), "");
  EXPECT_EQ(dead.state(), "");
  EXPECT_EQ(dead.url("https://a.example", "Mac"), std::nullopt);
  // An empty state must not match a callback's empty state.
  EXPECT_EQ(dead.answer("kova-signin://done?state=&code=abc").kind, Kind::foreign);
}

TEST(BrowserSignIn, PageAddressAppendsSigninAndReplacesTheQuery) {
  BrowserSignIn attempt;
  // The device text in percent-encoded form: the curly apostrophe becomes its three UTF-8 bytes, a
  // space becomes %20, not "+", and "&" becomes %26 so that it cannot end the item early.
  const std::string tail = "?device=Anna%E2%80%99s%20Mac%20%26%20more&challenge=" + attempt.challenge() +
                           "&state=" + attempt.state();
  struct Case {
    const char* server;
    std::string page;
  };
  // Servers with and without a final slash must lead to the same page. The row with an old query
  // checks that its "state=x" is dropped, not kept beside the attempt's own state.
  const Case cases[] = {
      {"https://accounts.example.com", "https://accounts.example.com/signin" + tail},
      {"https://accounts.example.com/", "https://accounts.example.com/signin" + tail},
      {"https://accounts.example.com/api", "https://accounts.example.com/api/signin" + tail},
      {"https://accounts.example.com/api/", "https://accounts.example.com/api/signin" + tail},
      {"https://accounts.example.com/api?old=1&state=x", "https://accounts.example.com/api/signin" + tail},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/signin" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    EXPECT_EQ(attempt.url(c.server, "Anna\u2019s Mac & more"), c.page);
  }
  EXPECT_EQ(attempt.url("https://bad host/", "Mac"), std::nullopt);
  EXPECT_EQ(attempt.url("", "Mac"), std::nullopt);

  // Parsing the address again checks the decoded items and their order, apart from how they were
  // encoded.
  std::optional<UrlParts> parts = UrlParts::split(*attempt.url("https://a.example/x/", "Mac"));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->queryItems(), (std::vector<QueryItem>{{"device", "Mac"},
                                                         {"challenge", attempt.challenge()},
                                                         {"state", attempt.state()}}));
}

// Covers the order of the checks: scheme, state, code, error. In "?state&state=" followed by the
// right value, the first item has no value, so the callback is foreign although the second would
// match.
TEST(BrowserSignIn, ReadsCallbacks) {
  BrowserSignIn attempt;
  const std::string s = attempt.state();
  struct Case {
    std::string callback;
    BrowserSignIn::Answer answer;
  };
  // The scheme matches in either case, the items may come in any order, and "a%2Bb" is decoded to
  // "a+b". An empty code is no success, but it still lets an "error=" after it count as cancelled.
  const Case cases[] = {
      {"kova-signin://done?state=" + s + "&code=c0de", {Kind::code, "c0de"}},
      {"KOVA-SIGNIN://done?state=" + s + "&code=c0de", {Kind::code, "c0de"}},
      {"kova-signin:/any/path?code=a%2Bb&state=" + s, {Kind::code, "a+b"}},
      {"kova-signin://done?state=" + s + "&code=c0de&error=x", {Kind::code, "c0de"}},
      {"kova-signin://done?state=" + s + "&code=", {Kind::foreign, ""}},
      {"kova-signin://done?state=" + s + "&code=&error=", {Kind::cancelled, ""}},
      {"kova-signin://done?state=" + s + "&error=access_denied", {Kind::cancelled, ""}},
      {"kova-signin://done?state=" + s + "&error", {Kind::foreign, ""}},  // no "=": no value
      {"kova-signin://done?state=" + s, {Kind::foreign, ""}},
      // Only the first item of a name counts.
      {"kova-signin://done?state&state=" + s + "&code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done?state=other&state=" + s + "&code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done?state=" + s + "&code&code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done?state=" + s + "x&code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done?code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done", {Kind::foreign, ""}},
      {"kova-signin://done?", {Kind::foreign, ""}},
      {"https://done?state=" + s + "&code=c0de", {Kind::foreign, ""}},
      {"kova-signin-x://done?state=" + s + "&code=c0de", {Kind::foreign, ""}},
      {"//done?state=" + s + "&code=c0de", {Kind::foreign, ""}},
      {"kova-signin://done?state=" + s + "&code=a b", {Kind::foreign, ""}},  // does not split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callback);
    // Compares the whole answer, so a cancelled or foreign one must also carry an empty code.
    EXPECT_EQ(attempt.answer(c.callback), c.answer);
  }
}

}  // namespace
}  // namespace kova
