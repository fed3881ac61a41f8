#include "core/base/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace kova {

namespace {

std::mutex& sourceMutex() {
  static std::mutex m;
  return m;
}

using Source = std::shared_ptr<std::function<std::string()>>;

// Held by a shared pointer: a caller takes a reference under the lock and calls the source
// outside it, so the source itself (with any state it keeps) is never copied, and a guard that
// ends meanwhile does not destroy it while it runs.
Source& currentSource() {
  static Source source = std::make_shared<std::function<std::string()>>(randomUUID);
  return source;
}

// Each byte's upper-case hexadecimal digit, or 0 for a byte that is none.
struct HexDigits {
  char upper[256] = {};
  constexpr HexDigits() {
    for (int c = '0'; c <= '9'; ++c) upper[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'F'; ++c) upper[c] = upper[c - 'A' + 'a'] = static_cast<char>(c);
  }
};
constexpr HexDigits kHex;

// Checks the 8-4-4-4-12 form and writes each character upper-cased to `out` (36 bytes).
bool upperInto(std::string_view text, char* out) {
  if (text.size() != 36) return false;
  bool ok = true;
  for (std::size_t i = 0; i < 36; ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      ok &= c == '-';
      out[i] = c;
    } else {
      const char u = kHex.upper[static_cast<unsigned char>(c)];
      ok &= u != 0;
      out[i] = u;
    }
  }
  return ok;
}

}  // namespace

std::string randomUUID() {
  unsigned char b[16];
  std::size_t got = 0;
  while (got < sizeof b) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("The kernel gave no random bytes.");
    }
    got += static_cast<std::size_t>(n);
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 1
  char text[37];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return std::string(text, 36);
}

std::string newUUID() {
  Source source;
  {
    std::lock_guard<std::mutex> lock(sourceMutex());
    source = currentSource();
  }
  return (*source)();
}

bool isUUID(std::string_view text) {
  char upper[36];
  return upperInto(text, upper);
}

std::optional<std::string> upperUUID(std::string_view text) {
  std::optional<std::string> out(std::in_place, 36, '\0');
  if (!upperInto(text, out->data())) return std::nullopt;
  return out;
}

ScopedUUIDSource::ScopedUUIDSource(std::function<std::string()> source) {
  auto installed = std::make_shared<std::function<std::string()>>(std::move(source));
  std::lock_guard<std::mutex> lock(sourceMutex());
  previous_ = std::move(currentSource());
  currentSource() = std::move(installed);
}

ScopedUUIDSource::~ScopedUUIDSource() {
  std::lock_guard<std::mutex> lock(sourceMutex());
  currentSource() = std::move(previous_);
}

}  // namespace kova
