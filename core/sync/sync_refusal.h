// The refusal of the sync server that means syncing must stop: the server names another
// account than this device's, or it no longer knows this device's session. It carries the
// sentence the user reads; two refusals are equal when they are the same case with the same
// account.
#pragma once

#include <string>

#include "core/base/errors.h"

namespace kova {

class SyncRefusal : public Refusal {
 public:
  enum class Kind { otherAccount, signedOut };

  // The server named `account`, which is not this device's: "This device's account has
  // changed. Syncing starts again."
  static SyncRefusal otherAccount(std::string account);
  // The server no longer accepts this device's token: "You are signed out on this device."
  static SyncRefusal signedOut();

  Kind kind() const noexcept { return kind_; }
  // The account the server named; empty for `signedOut`.
  const std::string& account() const noexcept { return account_; }

  friend bool operator==(const SyncRefusal& a, const SyncRefusal& b) {
    return a.kind_ == b.kind_ && a.account_ == b.account_;
  }

 private:
  SyncRefusal(Kind kind, std::string account, std::string message);

  Kind kind_;
  std::string account_;
};

}  // namespace kova
