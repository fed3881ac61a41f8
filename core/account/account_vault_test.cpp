/*
 * Checks how the vault turns store answers into results, using an in-memory store whose answers
 * can be forced and whose items can be planted or read directly. The fixture shares that store
 * with the vault, so a test can change it behind the vault's back and then watch what a load or
 * save does. A forced answer stays until it is reset, which is why the refusal test clears each
 * one before its next step.
 */
#include "core/account/account_vault.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/account/memory_secret_store_test_support.h"
#include "core/base/json.h"

namespace kova {
namespace {

using Kind = AccountVault::Loaded::Kind;
using Status = SecretStore::Status;

AccountSession session(const std::string& token) {
  return {token, "acct-1", "Anna", std::nullopt, {"apple", "google"}, true, false};
}

AccountVault::Loaded stored(const AccountSession& s) { return {Kind::session, s}; }
const AccountVault::Loaded kNone{Kind::none, std::nullopt};
const AccountVault::Loaded kLocked{Kind::locked, std::nullopt};

struct AccountVaultTest : ::testing::Test {
  // Declared before the vault, whose initializer copies the pointer: members are initialised in
  // declaration order, so the reverse would read it too early.
  std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
  AccountVault vault{"com.kova.app", "session", store};
};

TEST_F(AccountVaultTest, SavesLoadsReplacesAndRemovesOneItem) {
  EXPECT_EQ(vault.load(), kNone);
  ASSERT_TRUE(vault.save(session("t-1")));
  EXPECT_EQ(vault.load(), stored(session("t-1")));
  // The item's data is the session's JSON form.
  EXPECT_EQ(store->items.at({"com.kova.app", "session"}), json::encode(session("t-1")));

  // Differs from the first session in each field, so anything left over from the old item would
  // show.
  AccountSession other{"t-2", "acct-2", std::nullopt, "b@example.com", {}, false, true};
  ASSERT_TRUE(vault.save(other));
  EXPECT_EQ(vault.load(), stored(other));
  EXPECT_EQ(store->items.size(), 1u);

  vault.remove();
  EXPECT_EQ(vault.load(), kNone);
  vault.remove();  // nothing stored: not an error
  EXPECT_EQ(vault.load(), kNone);
  EXPECT_TRUE(store->items.empty());
}

TEST_F(AccountVaultTest, ServicesAndAccountsKeepSeparateItems) {
  // Made over the Secret Service store but only asked for its default account; the vaults that
  // load and save below share the fixture's store.
  AccountVault byService("com.kova.other");
  EXPECT_EQ(byService.account(), "session");
  AccountVault otherService("com.kova.other", "session", store);
  AccountVault otherAccount("com.kova.app", "backup", store);
  ASSERT_TRUE(vault.save(session("mine")));
  EXPECT_EQ(otherService.load(), kNone);
  ASSERT_TRUE(otherService.save(session("theirs")));
  ASSERT_TRUE(otherAccount.save(session("backup")));
  EXPECT_EQ(vault.load(), stored(session("mine")));
  otherService.remove();
  EXPECT_EQ(vault.load(), stored(session("mine")));
  EXPECT_EQ(otherAccount.load(), stored(session("backup")));
}

TEST_F(AccountVaultTest, DataThatIsNoSessionLoadsAsNoneAndStays) {
  std::string withoutProviders = R"({"token":"t","accountID":"a","flashcards":true,"claudeConnected":false})";
  for (const std::string& data : {withoutProviders, std::string("not json"), std::string("")}) {
    SCOPED_TRACE(data);
    // Planted past the vault, because a save could only write the JSON of a real session.
    store->items[{"com.kova.app", "session"}] = data;
    EXPECT_EQ(vault.load(), kNone);
    EXPECT_EQ(store->items.at({"com.kova.app", "session"}), data);
  }
  ASSERT_TRUE(vault.save(session("fresh")));  // the next save replaces it
  EXPECT_EQ(vault.load(), stored(session("fresh")));
}

TEST_F(AccountVaultTest, AStoreThatAnswersWithNeitherIsLockedNeverNone) {
  ASSERT_TRUE(vault.save(session("t")));
  // The session is still stored while the lookup fails, so an answer of none would be wrong.
  store->forcedFind = Status::failed;
  EXPECT_EQ(vault.load(), kLocked);
  store->forcedFind.reset();

  // A refused update is a failed save, and no add is tried.
  store->forcedUpdate = Status::failed;
  int before = store->calls;
  EXPECT_FALSE(vault.save(session("u")));
  // Exactly one more call, the update; an add after it would make two.
  EXPECT_EQ(store->calls, before + 1);
  store->forcedUpdate.reset();
  EXPECT_EQ(vault.load(), stored(session("t")));

  // Nothing stored and a refused add.
  vault.remove();
  // With the item gone, the update answers "not found", which leads the save on to this refused
  // add.
  store->forcedAdd = Status::failed;
  EXPECT_FALSE(vault.save(session("v")));
  EXPECT_EQ(vault.load(), kNone);

  // A refused remove is not reported.
  store->forcedAdd.reset();
  ASSERT_TRUE(vault.save(session("w")));
  store->forcedRemove = Status::failed;
  vault.remove();
  EXPECT_EQ(vault.load(), stored(session("w")));
}

TEST_F(AccountVaultTest, OfTwoSavesThatBothFindNoItemTheLaterAddFails) {
  bool innerSaved = false;
  // Runs inside the outer save, after its update found nothing and before its add takes effect.
  // The inner save fills that gap, which stages the race on a single thread.
  store->beforeAdd = [&] { innerSaved = vault.save(session("first in")); };
  EXPECT_FALSE(vault.save(session("second in")));
  EXPECT_TRUE(innerSaved);
  EXPECT_EQ(vault.load(), stored(session("first in")));
}

}  // namespace
}  // namespace kova
