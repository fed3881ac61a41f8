#include "core/base/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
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

// The high bit of each byte of the word at `at` (of eight bytes) that stands where the
// 8-4-4-4-12 form has a hyphen.
constexpr uint64_t hyphensAt(std::size_t at) {
  uint64_t mask = 0;
  for (std::size_t i : {8, 13, 18, 23}) {
    if (i >= at && i < at + 8) mask |= uint64_t{0x80} << (8 * (i - at));
  }
  return mask;
}

// Checks the 8-4-4-4-12 form and writes each character upper-cased to `out` (36 bytes), eight
// bytes at a time (the last word overlapping the one before): every byte ASCII, a hyphen where
// the form has one, else a digit or a letter a-f in either case, which is upper-cased.
bool upperInto(std::string_view text, char* out) {
  if (text.size() != 36) return false;
  constexpr uint64_t ones = 0x0101010101010101u;
  constexpr uint64_t highs = ones * 0x80;
  // The high bit of each byte within [lo, hi], for words whose bytes are below 0x80 (no carry
  // crosses a byte).
  auto within = [](uint64_t w, uint64_t lo, uint64_t hi) {
    return (w + ones * (0x80 - lo)) & ~(w + ones * (0x7F - hi)) & highs;
  };
  static constexpr std::size_t kAt[] = {0, 8, 16, 24, 28};
  static constexpr uint64_t kHyphens[] = {hyphensAt(0), hyphensAt(8), hyphensAt(16), hyphensAt(24),
                                          hyphensAt(28)};
  uint64_t bad = 0;
  for (std::size_t i = 0; i < std::size(kAt); ++i) {
    uint64_t w;
    std::memcpy(&w, text.data() + kAt[i], sizeof w);
    const uint64_t ascii = ~w & highs;
    const uint64_t low = w & ~highs;
    const uint64_t hex = within(low, '0', '9') | within(low | ones * 0x20, 'a', 'f');
    const uint64_t letters = within(low | ones * 0x20, 'a', 'f') & ~kHyphens[i];
    const uint64_t good = ascii & ((within(low, '-', '-') & kHyphens[i]) | (hex & ~kHyphens[i]));
    bad |= highs & ~good;
    const uint64_t upper = w & ~(letters >> 2);  // a letter's 0x20 bit is its lower case
    std::memcpy(out + kAt[i], &upper, sizeof upper);
  }
  return bad == 0;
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
