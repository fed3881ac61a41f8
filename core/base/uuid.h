// Random identifiers.
//
// Every new UUID in the system comes from one source, `newUUID`, so tests can fix the ids that
// records receive or force a collision. The default source reads the kernel's random bytes and
// makes a version-4 UUID, written in upper case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// A fresh UUID as upper-case text with hyphens, from the current source.
std::string newUUID();

// True when the text is a UUID in the 8-4-4-4-12 hexadecimal form, in either letter case.
bool isUUID(std::string_view text);
// The UUID in upper case, checked and converted in one pass; none when the text is not a UUID
// (as isUUID).
std::optional<std::string> upperUUID(std::string_view text);

// Replaces the source for the lifetime of the guard (tests). Sources nest; the guard restores
// the one before it. The source must return UUID texts. It is called in place, never copied,
// so a source that counts or walks a list keeps its state from call to call. Threads that ask
// for ids at the same time call it at the same time.
class ScopedUUIDSource {
 public:
  explicit ScopedUUIDSource(std::function<std::string()> source);
  ~ScopedUUIDSource();
  ScopedUUIDSource(const ScopedUUIDSource&) = delete;
  ScopedUUIDSource& operator=(const ScopedUUIDSource&) = delete;

 private:
  std::shared_ptr<std::function<std::string()>> previous_;
};

// The default source: 16 bytes from the kernel (getrandom), version 4, variant 1.
std::string randomUUID();

}  // namespace kova
