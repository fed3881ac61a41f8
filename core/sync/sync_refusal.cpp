/*
 * Builds the two refusals that stop syncing through one private constructor, so each case has its
 * fixed sentence and only the other-account case carries an account.
 */
#include "core/sync/sync_refusal.h"

#include <utility>

namespace kova {

SyncRefusal::SyncRefusal(Kind kind, std::string account, std::string message)
    : Refusal(std::move(message)), kind_(kind), account_(std::move(account)) {}

SyncRefusal SyncRefusal::otherAccount(std::string account) {
  return SyncRefusal(Kind::otherAccount, std::move(account), "This device's account has changed. Syncing starts again.");
}

SyncRefusal SyncRefusal::signedOut() { return SyncRefusal(Kind::signedOut, {}, "You are signed out on this device."); }

}  // namespace kova
