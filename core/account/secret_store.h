// The store of secret items that the account vault keeps its session in: items named by a
// service and an account, each holding one block of data.
//
// A store tells a missing item (`notFound`) apart from every other problem (`failed`: a store
// that is locked, unreachable or refuses), so that "nothing is stored" is never mistaken for
// "the store did not answer". The real store is the Secret Service (secret_service_store.h); an
// in-memory one stands in for it in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kova {

class SecretStore {
 public:
  enum class Status { success, notFound, failed };

  struct Found {
    Status status = Status::failed;
    std::optional<std::string> data;  // the item's data; only with `success`

    friend bool operator==(const Found&, const Found&) = default;
  };

  virtual ~SecretStore() = default;

  // The data of the item, or `notFound` when there is none.
  virtual Found find(std::string_view service, std::string_view account) = 0;
  // Replaces the data of the existing item; `notFound` when there is none (nothing is added).
  virtual Status update(std::string_view service, std::string_view account, std::string_view data) = 0;
  // Adds the item with the data. An item that appeared since the caller found none makes the
  // in-memory store fail; the Secret Service replaces it.
  virtual Status add(std::string_view service, std::string_view account, std::string_view data) = 0;
  // Deletes every item of that name; `notFound` when there was none.
  virtual Status remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace kova
