/*
 * Maps one session to one secret item, and the store's answers to the vault's results. The service
 * and account fixed at construction go into each store call, so loading, saving and removing
 * address the same item. A save tries an update first and falls back to an add only when no item
 * was found.
 */
#include "core/account/account_vault.h"

#include <exception>
#include <utility>

#include "core/account/secret_service_store.h"
#include "core/base/json.h"

namespace kova {

AccountVault::AccountVault(std::string service, std::string account)
    : AccountVault(std::move(service), std::move(account), std::make_shared<SecretServiceStore>()) {}

AccountVault::AccountVault(std::string service, std::string account, std::shared_ptr<SecretStore> store)
    : service_(std::move(service)), account_(std::move(account)), store_(std::move(store)) {}

AccountVault::Loaded AccountVault::load() const {
  SecretStore::Found found = store_->find(service_, account_);
  switch (found.status) {
    case SecretStore::Status::success:
      // A success without data counts as nothing stored, so the decoding below has a text to read.
      if (!found.data) return {Loaded::Kind::none, std::nullopt};
      try {
        return {Loaded::Kind::session, json::decode<AccountSession>(*found.data)};
      } catch (const DecodeError&) {
        // Stored data that is no session: nothing usable. It stays until the next save.
        return {Loaded::Kind::none, std::nullopt};
      }
    case SecretStore::Status::notFound:
      return {Loaded::Kind::none, std::nullopt};
    case SecretStore::Status::failed:
      break;
  }
  // Only `failed` gets here.
  return {Loaded::Kind::locked, std::nullopt};
}

bool AccountVault::save(const AccountSession& session) const {
  // Encoding comes before the first store call, so a failure leaves the stored item as it was.
  std::string data;
  try {
    data = json::encode(session);
  } catch (const std::exception&) {
    return false;
  }
  switch (store_->update(service_, account_, data)) {
    case SecretStore::Status::success:
      return true;
    case SecretStore::Status::notFound:
      // Tried only after "not found"; after `failed` an item may well exist.
      return store_->add(service_, account_, data) == SecretStore::Status::success;
    case SecretStore::Status::failed:
      break;
  }
  return false;
}

void AccountVault::remove() const { store_->remove(service_, account_); }

}  // namespace kova
