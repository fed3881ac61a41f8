// An in-memory store of secret items for tests: items in a map, and statuses that a test can
// force on each operation to stand for a locked or unreachable store.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/account/secret_store.h"

namespace kova {

class MemorySecretStore final : public SecretStore {
 public:
  using Key = std::pair<std::string, std::string>;  // service, account

  std::map<Key, std::string> items;
  // When set, the operation answers with this status and changes nothing.
  std::optional<Status> forcedFind, forcedUpdate, forcedAdd, forcedRemove;
  // Runs at the start of the next `add`, then is cleared: lets a test slip another save in
  // between an update that found nothing and its add.
  std::function<void()> beforeAdd;
  int calls = 0;  // every operation counts

  Found find(std::string_view service, std::string_view account) override {
    ++calls;
    if (forcedFind) return {*forcedFind, std::nullopt};
    auto it = items.find(key(service, account));
    if (it == items.end()) return {Status::notFound, std::nullopt};
    return {Status::success, it->second};
  }

  Status update(std::string_view service, std::string_view account, std::string_view data) override {
    ++calls;
    if (forcedUpdate) return *forcedUpdate;
    auto it = items.find(key(service, account));
    if (it == items.end()) return Status::notFound;
    it->second = std::string(data);
    return Status::success;
  }

  // Fails, as the system keychain does with a duplicate, when the item exists.
  Status add(std::string_view service, std::string_view account, std::string_view data) override {
    ++calls;
    if (auto hook = std::exchange(beforeAdd, nullptr)) hook();
    if (forcedAdd) return *forcedAdd;
    return items.emplace(key(service, account), std::string(data)).second ? Status::success : Status::failed;
  }

  Status remove(std::string_view service, std::string_view account) override {
    ++calls;
    if (forcedRemove) return *forcedRemove;
    return items.erase(key(service, account)) ? Status::success : Status::notFound;
  }

 private:
  static Key key(std::string_view service, std::string_view account) {
    return {std::string(service), std::string(account)};
  }
};

}  // namespace kova
