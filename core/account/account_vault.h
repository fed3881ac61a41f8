// The vault that keeps the device's one signed-in `AccountSession` between launches, as one
// secret item named by a service and an account, whose data is the session's JSON form.
//
// A load tells three outcomes apart: a stored session; no usable session (nothing stored, or
// stored data that is no session, which is left in place for the next save to replace); and a
// store that answered with neither (`locked`), in which case a session may still be stored and
// must not be taken for signed out. Nothing is thrown. The token lives only in the store: the
// vault writes no file, logs nothing and puts the token into no error text.
//
// Each operation is one or two calls of the store; the vault takes no lock. Two saves at once can
// both find no item: then the store decides which add wins (the in-memory store refuses the
// second, and that save returns false; the Secret Service replaces).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/account/account_session.h"
#include "core/account/secret_store.h"

namespace kova {

class AccountVault {
 public:
  // The result of a load.
  struct Loaded {
    enum class Kind {
      session,  // a session was stored and read
      none,     // no usable session is stored
      locked,   // the store answered with neither the item nor "not found"
    };
    Kind kind = Kind::none;
    std::optional<AccountSession> session;  // only with `session`

    friend bool operator==(const Loaded&, const Loaded&) = default;
  };

  // The vault of that service and account, in the user's Secret Service.
  explicit AccountVault(std::string service, std::string account = "session");
  // The same over another store (tests).
  AccountVault(std::string service, std::string account, std::shared_ptr<SecretStore> store);

  const std::string& service() const { return service_; }
  const std::string& account() const { return account_; }

  // The stored session, none, or locked (above).
  Loaded load() const;
  // Stores the session's JSON: updates the item, or adds it when there is none. True when the
  // store holds the session afterwards; false when the session cannot be written as JSON (the
  // store is not touched) or the store refuses.
  bool save(const AccountSession& session) const;
  // Deletes the item; nothing stored, or a store that refuses, is not reported.
  void remove() const;

 private:
  std::string service_;
  std::string account_;
  std::shared_ptr<SecretStore> store_;
};

}  // namespace kova
