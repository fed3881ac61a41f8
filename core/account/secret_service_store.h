// The Secret Service (freedesktop.org; GNOME Keyring, KWallet …) as the store of secret items,
// through libsecret, on the user's session bus.
//
// An item carries exactly the attributes "service" and "account"; the name of the program's
// schema is not matched, so an item stored by another tool under the same two attributes
// (`secret-tool store service … account …`) is the same item. New items go to the default
// collection, labelled with the service. libsecret reporting no item is `notFound`; any error
// (no bus, no Secret Service, a locked collection, a refused prompt) is `failed`.
//
// The calls are synchronous, over libsecret's one connection of the process; they may be made
// from any thread.
#pragma once

#include "core/account/secret_store.h"

namespace kova {

class SecretServiceStore final : public SecretStore {
 public:
  Found find(std::string_view service, std::string_view account) override;
  Status update(std::string_view service, std::string_view account, std::string_view data) override;
  Status add(std::string_view service, std::string_view account, std::string_view data) override;
  Status remove(std::string_view service, std::string_view account) override;
};

}  // namespace kova
