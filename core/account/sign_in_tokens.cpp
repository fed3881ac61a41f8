/*
 * Makes the random texts of a sign-in and the digests derived from such texts. makeVerifier asks
 * the given source for bytes first and for UUIDs second, and a nonce is drawn in the same way. The
 * code challenge and the hashed nonce share one SHA-256 helper and differ only in how the digest
 * is written out. A source that fails shows as an empty optional, whereas a digest that fails
 * throws.
 */
#include "core/account/sign_in_tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "core/base/uuid.h"

namespace kova {

namespace {

// A multiple of 3, so the base64 text needs no padding: 24 / 3 * 4 = 32 characters.
constexpr std::size_t kTokenBytes = 24;

std::array<unsigned char, 32> sha256(std::string_view text) {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-256 could not be computed.");
  }
  return digest;
}

}  // namespace

const SignInRandom& SignInRandom::system() {
  static const SignInRandom source{
      [](std::span<unsigned char> out) {
        // RAND_bytes takes its length as an int, so a larger buffer is refused here instead of
        // being cut to a wrong length.
        if (out.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
      },
      []() -> std::optional<std::string> {
        // Turns an exception from randomUUID into none, so that makeVerifier can report the
        // failure by its return value.
        try {
          return randomUUID();
        } catch (const std::exception&) {
          return std::nullopt;
        }
      }};
  return source;
}

std::string base64URL(std::span<const unsigned char> bytes) {
  // EVP_EncodeBlock writes one block of standard base64 without line breaks, NUL-terminated.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(),
                               static_cast<int>(bytes.size()));
  // The count returned leaves out the closing NUL, which the resize drops. For 2 bytes the buffer
  // has 4 * ((2 + 2) / 3) + 1 = 5 characters, 4 are kept, and 3 remain once the "=" is gone.
  encoded.resize(static_cast<std::size_t>(length));
  std::string out;
  out.reserve(encoded.size());
  for (char c : encoded) {
    if (c == '=') continue;
    out.push_back(c == '+' ? '-' : c == '/' ? '_' : c);
  }
  return out;
}

std::optional<std::string> makeVerifier(const SignInRandom& random) {
  std::array<unsigned char, kTokenBytes> bytes{};
  // A source may be left unset: calling an empty std::function would throw, so it is treated like
  // one that failed.
  if (random.bytes && random.bytes(bytes)) return base64URL(bytes);
  if (!random.uuid) return std::nullopt;
  std::optional<std::string> first = random.uuid();
  if (!first) return std::nullopt;
  // Both UUIDs are required; a lone first one is dropped, never handed out as a shorter token.
  std::optional<std::string> second = random.uuid();
  if (!second) return std::nullopt;
  return *first + *second;
}

std::string codeChallenge(std::string_view verifier) { return base64URL(sha256(verifier)); }

namespace SignInNonce {

std::optional<std::string> make(const SignInRandom& random) { return makeVerifier(random); }

std::string hashed(std::string_view nonce) {
  std::string out;
  out.reserve(64);
  // Room for two digits and the NUL that snprintf writes; only the digits are appended.
  char pair[3];
  for (unsigned char b : sha256(nonce)) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out.append(pair, 2);
  }
  return out;
}

}  // namespace SignInNonce

}  // namespace kova
