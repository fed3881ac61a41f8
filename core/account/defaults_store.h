// The user defaults store: texts kept under keys between launches of the app, such as the
// consent to server use.
//
// `DefaultsStore` is the interface the app's operations take; `MemoryDefaultsStore` keeps the
// texts in memory only (for tests, and for an app run that must keep nothing), and
// `FileDefaultsStore` (core/account/file_defaults_store.h) keeps them in a file. Every store may
// be used from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

class DefaultsStore {
 public:
  virtual ~DefaultsStore() = default;
  // The text under the key; none when nothing is stored there.
  virtual std::optional<std::string> read(std::string_view key) const = 0;
  // Stores the text under the key, replacing what was there.
  virtual void set(std::string_view key, std::string text) = 0;
  // Removes the text under the key; nothing happens when there is none.
  virtual void remove(std::string_view key) = 0;
};

class MemoryDefaultsStore final : public DefaultsStore {
 public:
  std::optional<std::string> read(std::string_view key) const override;
  void set(std::string_view key, std::string text) override;
  void remove(std::string_view key) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace kova
