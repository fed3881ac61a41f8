/*
 * Checks the tokens, the code challenge, the nonce digest and the base64url encoder. Tokens from
 * the system's randomness can be judged only by length, form and being distinct, so an exact token
 * is compared where the test supplies the bytes itself. Hand-made SignInRandom values also make
 * one source or both fail, which shows what makeVerifier turns to next and when it gives up.
 */
#include "core/account/sign_in_tokens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/base/uuid.h"

namespace kova {
namespace {

// An empty text passes, which is why the length is checked separately.
bool isBase64URL(const std::string& text) {
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The system's UUIDs behind random bytes that never come.
SignInRandom withoutBytes() { return {[](std::span<unsigned char>) { return false; }, SignInRandom::system().uuid}; }

TEST(MakeVerifier, ThirtyTwoBase64URLCharactersFromTheByteSource) {
  // With 192 random bits in each token, 200 draws are all but certain to differ, so a repeat would
  // mean that a call did not draw anew.
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::optional<std::string> token = makeVerifier();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 32u) << *token;
    EXPECT_TRUE(isBase64URL(*token)) << *token;
    seen.insert(*token);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(MakeVerifier, EncodesTheDrawnBytesWithTheURLSafeAlphabet) {
  // Bytes 0xFB 0xFF … encode to "+/" in standard base64: they must come out as "-_".
  SignInRandom fixed{[](std::span<unsigned char> out) {
                       // Each group FB FF FF splits into the six-bit values 62, 63, 63, 63, which
                       // base64url writes as "-___"; 24 bytes hold eight such groups.
                       for (std::size_t i = 0; i < out.size(); ++i) out[i] = i % 3 == 0 ? 0xFB : 0xFF;
                       return true;
                     },
                     {}};
  EXPECT_EQ(makeVerifier(fixed), repeated("-___", 8));
}

TEST(MakeVerifier, FallsBackToTwoKernelUUIDsWhenTheBytesFail) {
  std::optional<std::string> token = makeVerifier(withoutBytes());
  ASSERT_TRUE(token);
  ASSERT_EQ(token->size(), 72u);
  // One UUID text has 36 characters, so the token divides there into its two halves. They must
  // differ, or the second would add no randomness.
  EXPECT_TRUE(isUUID(token->substr(0, 36))) << *token;
  EXPECT_TRUE(isUUID(token->substr(36))) << *token;
  EXPECT_NE(token->substr(0, 36), token->substr(36));
}

TEST(MakeVerifier, MakesNoTokenWhenEverySourceFails) {
  int uuids = 0;
  SignInRandom none{[](std::span<unsigned char>) { return false; },
                    [&]() -> std::optional<std::string> {
                      ++uuids;
                      return std::nullopt;
                    }};
  EXPECT_EQ(makeVerifier(none), std::nullopt);
  // A count of 1 shows that makeVerifier stops at the first missing UUID and does not ask for the
  // second.
  EXPECT_EQ(uuids, 1);
  // One UUID is not a token: the second failing still gives none.
  SignInRandom once{[](std::span<unsigned char>) { return false; },
                    [n = 0]() mutable -> std::optional<std::string> {
                      // The counter lives inside the lambda, so the first call gives a real UUID
                      // and later calls give none.
                      if (n++ == 0) return randomUUID();
                      return std::nullopt;
                    }};
  EXPECT_EQ(makeVerifier(once), std::nullopt);
  EXPECT_EQ(SignInNonce::make(none), std::nullopt);
}

TEST(CodeChallenge, IsTheS256ChallengeOfRFC7636AppendixB) {
  EXPECT_EQ(codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // The length follows from the 32-byte digest and not from the verifier: 44 base64 characters
  // less one "=".
  EXPECT_EQ(codeChallenge("").size(), 43u);
}

TEST(SignInNonce, HashedIsTheLowerCaseHexSHA256) {
  EXPECT_EQ(SignInNonce::hashed("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(SignInNonce::hashed(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  std::optional<std::string> nonce = SignInNonce::make();
  ASSERT_TRUE(nonce);
  // The same length as a verifier, since the nonce comes from the byte source too.
  EXPECT_EQ(nonce->size(), 32u);
}

TEST(Base64URL, DropsPaddingAndNeedsNoLineBreaks) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // One, two and three bytes cover the three padding cases: "f" is "Zg==" before the "=" are
  // removed, "fo" is "Zm8=", and "foo" has none.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"\xfb\xff", "-_8"},
      // Longer than the 48 bytes after which a line-breaking encoder would start a new line.
      {std::string(60, 'a'), repeated("YWFh", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Views the string's own storage as unsigned bytes without copying it, so the span must not
    // outlive the case. The length is passed along, so no terminator is needed.
    std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(base64URL(bytes), c.text);
  }
}

}  // namespace
}  // namespace kova
