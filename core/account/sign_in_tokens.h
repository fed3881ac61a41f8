// The random texts and digests of sign-in: random tokens (code verifiers, states, nonces), the
// PKCE S256 code challenge (RFC 7636) and the hexadecimal SHA-256 digest of a nonce.
//
// Randomness comes through a `SignInRandom`, so tests can make a source fail. A token is first
// drawn as 24 bytes from `SignInRandom::bytes` (OpenSSL's `RAND_bytes` by default) and written in
// base64url; when that source fails it is two UUIDs from `SignInRandom::uuid` (the kernel's, by
// default) joined. When both fail no token is made: the functions that draw give none, and each
// sign-in flow fails with its ordinary error. Weaker randomness is never used in their place.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kova {

// The sources a random token is drawn from, in order.
struct SignInRandom {
  // Fills every byte of the buffer with secure random bytes; false when it cannot.
  std::function<bool(std::span<unsigned char>)> bytes;
  // A fresh UUID in its upper-case text form; none when no secure one can be made.
  std::function<std::optional<std::string>()> uuid;

  // OpenSSL's `RAND_bytes`, then `randomUUID` over the kernel's getrandom.
  static const SignInRandom& system();
};

// A fresh random token: the base64url text (no "=") of 24 random bytes, 32 characters; when the
// bytes cannot be drawn, two fresh UUID texts joined without separator, 72 characters; none when
// neither source works. Every call draws anew.
std::optional<std::string> makeVerifier(const SignInRandom& random = SignInRandom::system());

// The PKCE S256 code challenge of a verifier: SHA-256 of its UTF-8 bytes in base64url without
// "=", 43 characters.
std::string codeChallenge(std::string_view verifier);

// Standard base64 (RFC 4648, no line breaks) with "+" made "-", "/" made "_" and every "="
// removed.
std::string base64URL(std::span<const unsigned char> bytes);

namespace SignInNonce {

// A fresh random token, as `makeVerifier` draws it.
std::optional<std::string> make(const SignInRandom& random = SignInRandom::system());

// SHA-256 of the nonce's UTF-8 bytes as 64 lower-case hexadecimal digits.
std::string hashed(std::string_view nonce);

}  // namespace SignInNonce

}  // namespace kova
