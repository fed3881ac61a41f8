/*
 * Runs the vault against a real Secret Service, for what an in-memory store cannot show: items
 * made by another program, the files the keyring writes, and a missing bus. The tests that write
 * to the keyring begin by requiring a private service, use service names of their own and end by
 * removing their items, so they do not depend on each other's order. The test without a bus does
 * its work in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/account/account_vault.h"
#include "core/account/secret_service_store.h"
#include "core/account/secret_service_test_support.h"
#include "core/base/json.h"

namespace kova {
namespace {

using Kind = AccountVault::Loaded::Kind;

// Leaves the name out and sets the e-mail, so each round trip covers an absent and a present
// optional.
AccountSession session(const std::string& token, const std::string& account) {
  return {token, account, std::nullopt, "a@example.com", {"google"}, false, true};
}

AccountVault::Loaded stored(const AccountSession& s) { return {Kind::session, s}; }
const AccountVault::Loaded kNone{Kind::none, std::nullopt};

TEST(AccountVaultSecretService, SaveReplaceLoadAndRemoveTwice) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  AccountVault vault("com.kova.test.vault");
  EXPECT_EQ(vault.load(), kNone);
  ASSERT_TRUE(vault.save(session("tok-first-6f1c2a", "acct-1")));
  EXPECT_EQ(vault.load(), stored(session("tok-first-6f1c2a", "acct-1")));
  ASSERT_TRUE(vault.save(session("tok-second-9b7e4d", "acct-2")));
  EXPECT_EQ(vault.load(), stored(session("tok-second-9b7e4d", "acct-2")));

  // One item, under the two attributes, holding the JSON of the second session.
  EXPECT_EQ(SecretServiceStore().find("com.kova.test.vault", "session").data,
            json::encode(session("tok-second-9b7e4d", "acct-2")));

  vault.remove();
  EXPECT_EQ(vault.load(), kNone);
  // The second remove finds no item and must pass quietly, with the next load still giving none,
  // not locked.
  vault.remove();
  EXPECT_EQ(vault.load(), kNone);
}

TEST(AccountVaultSecretService, TwoServicesKeepApart) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  AccountVault one("com.kova.test.one");
  AccountVault two("com.kova.test.two");
  ASSERT_TRUE(one.save(session("tok-one", "acct-1")));
  // The item of `one` is already stored, so a lookup that ignored the service would find it here.
  EXPECT_EQ(two.load(), kNone);
  ASSERT_TRUE(two.save(session("tok-two", "acct-2")));
  one.remove();
  EXPECT_EQ(one.load(), kNone);
  EXPECT_EQ(two.load(), stored(session("tok-two", "acct-2")));
  two.remove();
}

TEST(AccountVaultSecretService, AnItemPlantedBySecretToolThatIsNoSessionLoadsAsNoneAndStays) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  const std::string service = "com.kova.test.planted-vault";
  // Well-formed JSON that lacks only the required "providers" key: the item is found, but decoding
  // it fails.
  const std::string planted = R"({"token":"t","accountID":"a","flashcards":true,"claudeConnected":false})";
  ASSERT_EQ(testing::runTool({"secret-tool", "store", "--label=planted", "service", service, "account", "session"},
                             planted),
            0);
  AccountVault vault(service);
  EXPECT_EQ(vault.load(), kNone);
  EXPECT_EQ(SecretServiceStore().find(service, "session").data, planted);
  ASSERT_TRUE(vault.save(session("tok-after", "acct-1")));
  EXPECT_EQ(vault.load(), stored(session("tok-after", "acct-1")));
  vault.remove();
}

TEST(AccountVaultSecretService, TheTokenIsInNoFileOfTheKeyring) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  const std::string token = "tok-secret-4c0ffee-d1a6e5";
  AccountVault vault("com.kova.test.files");
  ASSERT_TRUE(vault.save(session(token, "acct-files")));
  // Proves that the keyring holds the token before its files are searched; a token that was never
  // stored would be in no file either.
  ASSERT_EQ(vault.load(), stored(session(token, "acct-files")));
  testing::FilesHolding found = testing::filesHolding(token);
  // With no file looked at, the next check would pass without proving anything.
  EXPECT_GT(found.looked, 0) << "the keyring wrote no file under HOME";
  EXPECT_TRUE(found.holding.empty()) << found.holding.front();
  // The keyring file is there and holds the item, encrypted.
  EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("HOME")) + "/.local/share/keyrings/login.keyring"));
  vault.remove();
}

// Exits 0 when a vault without a bus loads as locked and fails to save.
[[noreturn]] void useVaultWithoutBus(const std::string& nowhere) {
  // Must be set before the vault's first store call, since a connection made earlier would be
  // kept.
  setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
  AccountVault vault("com.kova.test.nobus");
  bool ok = vault.load() == AccountVault::Loaded{Kind::locked, std::nullopt} &&
            !vault.save(session("tok-nobus", "acct"));
  // Must return normally even here; an exception would keep the process from exiting with 0.
  vault.remove();
  std::exit(ok ? 0 : 1);
}

// libsecret keeps its first connection for the life of the process: a process of its own.
TEST(AccountVaultSecretService, WithoutABusALoadIsLockedAndASaveFails) {
  // This style runs the test binary anew for the child instead of only forking, so no connection
  // from an earlier test is carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string nowhere =
      "unix:path=" + (std::filesystem::temp_directory_path() / "kova-no-bus-here" / "socket").string();
  EXPECT_EXIT(useVaultWithoutBus(nowhere), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kova
