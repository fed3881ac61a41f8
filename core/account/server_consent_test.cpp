/*
 * Checks the consent functions over both kinds of defaults store, running each parameterised test
 * once in memory and once over a file. The fixture builds a new store for each run. The tests
 * write and read raw texts under the literal key, which pins the key and the version as they are
 * stored, so a new version needs new texts here as well.
 */
#include "core/account/server_consent.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/account/file_defaults_store.h"
#include "kova/build_config.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// Runs each test over the memory store and over a file store in a folder of the test's own.
class ServerConsentTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the store: true for a file in a newly made folder, false for memory.
  void SetUp() override {
    if (GetParam()) {
      std::string pattern = (fs::temp_directory_path() / "kova-consent-XXXXXX").string();
      // mkdtemp writes the real name over the six X in place, so it needs the string's writable
      // buffer, and `pattern` holds the folder's path afterwards.
      ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
      // Set only once the folder exists, so that TearDown never deletes one this run did not make.
      folder = pattern;
      store = std::make_unique<FileDefaultsStore>(folder / "defaults.json");
    } else {
      store = std::make_unique<MemoryDefaultsStore>();
    }
  }
  void TearDown() override {
    // The folder stays empty for the memory store, which leaves nothing to delete. The error_code
    // overload keeps a failed clean-up from throwing.
    if (!folder.empty()) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }

  fs::path folder;
  std::unique_ptr<DefaultsStore> store;
};

TEST_P(ServerConsentTest, OnlyTheCurrentVersionCounts) {
  EXPECT_FALSE(ServerConsent::isGiven(*store));
  EXPECT_EQ(ServerConsent::accepted(*store), std::nullopt);

  // The later date shows that versions are not compared by order, and the current date with a
  // trailing space shows that the stored text is not trimmed.
  for (const char* stored : {"2025-06-01", "2027-01-01", "", "2026-12-21 ", "yes"}) {
    SCOPED_TRACE(stored);
    store->set("server-consent", stored);
    EXPECT_FALSE(ServerConsent::isGiven(*store));
    EXPECT_EQ(ServerConsent::accepted(*store), std::nullopt);
  }
  store->set("server-consent", "2026-12-21");
  EXPECT_TRUE(ServerConsent::isGiven(*store));
  EXPECT_EQ(ServerConsent::accepted(*store), "2026-12-21");
}

TEST_P(ServerConsentTest, AcceptAndRevokeWriteAndRemoveTheCurrentVersion) {
  // Starting from an outdated version shows that accept overwrites it; the second entry shows that
  // revoke leaves other keys alone.
  store->set("server-consent", "2025-06-01");
  store->set("other", "kept");
  ServerConsent::accept(*store);
  EXPECT_EQ(store->read("server-consent"), "2026-12-21");
  EXPECT_TRUE(ServerConsent::isGiven(*store));
  ServerConsent::revoke(*store);
  EXPECT_EQ(store->read("server-consent"), std::nullopt);
  EXPECT_FALSE(ServerConsent::isGiven(*store));
  EXPECT_EQ(ServerConsent::accepted(*store), std::nullopt);
  // Revoking when nothing is stored must do no harm, and consent can be given again afterwards.
  ServerConsent::revoke(*store);
  ServerConsent::accept(*store);
  EXPECT_EQ(ServerConsent::accepted(*store), "2026-12-21");
  EXPECT_EQ(store->read("other"), "kept");
}

// The generator names the runs "Memory" and "File" in the test output, where an index would stand
// otherwise.
INSTANTIATE_TEST_SUITE_P(Stores, ServerConsentTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(ServerConsent, ThePagesLieOnTheMakersSiteAndAreMadeOnce) {
  const std::string site = std::string("https://") + build::webHost;
  EXPECT_EQ(ServerConsent::privacyPage(), site + "/privacy.html");
  EXPECT_EQ(ServerConsent::imprintPage(), site + "/imprint.html");
  // Equal addresses from two calls show that the text is not built again.
  EXPECT_EQ(&ServerConsent::privacyPage(), &ServerConsent::privacyPage());
  EXPECT_EQ(ServerConsent::version, "2026-12-21");
}

}  // namespace
}  // namespace kova
