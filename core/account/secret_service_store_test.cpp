/*
 * Exercises the libsecret-backed store against a live Secret Service and against a bus that cannot
 * be reached. The first two tests skip themselves unless the wrapper's private keyring is running,
 * and they use different service names so that their items stay apart. The last test needs no
 * keyring: it points a child process at a socket path and expects each operation to report a
 * failure, not a missing item.
 */
#include "core/account/secret_service_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/account/secret_service_test_support.h"

namespace kova {
namespace {

using Status = SecretStore::Status;
using Found = SecretStore::Found;

TEST(SecretServiceStore, FindUpdateAddRemoveOverARealSecretService) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  SecretServiceStore store;
  const std::string service = "com.kova.test.store";
  EXPECT_EQ(store.find(service, "a"), (Found{Status::notFound, {}}));
  EXPECT_EQ(store.update(service, "a", "never"), Status::notFound);
  EXPECT_EQ(store.find(service, "a"), (Found{Status::notFound, {}}));  // an update adds nothing

  EXPECT_EQ(store.add(service, "a", "first"), Status::success);
  // This item and the next differ from the first in one attribute each, so the checks after the
  // removal show that both service and account take part in the match.
  EXPECT_EQ(store.add(service, "b", "other account"), Status::success);
  EXPECT_EQ(store.add(service + ".2", "a", "other service"), Status::success);
  EXPECT_EQ(store.find(service, "a"), (Found{Status::success, "first"}));
  // The escaped bytes are the UTF-8 form of one non-ASCII character; the data has to come back
  // byte for byte.
  EXPECT_EQ(store.update(service, "a", "second \xE2\x9C\x93"), Status::success);
  EXPECT_EQ(store.find(service, "a"), (Found{Status::success, "second \xE2\x9C\x93"}));

  EXPECT_EQ(store.remove(service, "a"), Status::success);
  // Nothing is left to delete the second time, which counts as a missing item and not as a
  // failure.
  EXPECT_EQ(store.remove(service, "a"), Status::notFound);
  EXPECT_EQ(store.find(service, "a"), (Found{Status::notFound, {}}));
  EXPECT_EQ(store.find(service, "b"), (Found{Status::success, "other account"}));
  EXPECT_EQ(store.find(service + ".2", "a"), (Found{Status::success, "other service"}));
}

TEST(SecretServiceStore, SharesItsItemsWithSecretTool) {
  KOVA_REQUIRE_PRIVATE_SECRET_SERVICE();
  SecretServiceStore store;
  const std::string service = "com.kova.test.planted";
  // The tool reads the secret from standard input, and runTool adds no newline, so the store must
  // find exactly this text. ASSERT ends the test here, since the checks below mean nothing without
  // the planted item.
  ASSERT_EQ(testing::runTool({"secret-tool", "store", "--label=planted", "service", service, "account", "x"},
                             "planted by hand"),
            0);
  EXPECT_EQ(store.find(service, "x"), (Found{Status::success, "planted by hand"}));
  EXPECT_EQ(store.update(service, "x", "ours"), Status::success);
  EXPECT_EQ(store.find(service, "x"), (Found{Status::success, "ours"}));

  EXPECT_EQ(store.add(service, "y", "added"), Status::success);
  // The tool is given just the two attributes, so the item vanishes only if add wrote them under
  // the same names.
  EXPECT_EQ(testing::runTool({"secret-tool", "clear", "service", service, "account", "y"}, ""), 0);
  EXPECT_EQ(store.find(service, "y"), (Found{Status::notFound, {}}));
}

// Exits 0 when every operation of a store without a bus fails.
[[noreturn]] void useStoreWithoutBus(const std::string& nowhere) {
  // Has to come before the first call of the store: the connection libsecret opens then is kept,
  // and a later change of the address would have no effect.
  setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
  SecretServiceStore store;
  const std::string service = "com.kova.test.nobus";
  // Found compares its data too, so find must give `failed` and no data. The chain stops at the
  // first operation that does anything but fail.
  bool ok = store.find(service, "a") == Found{Status::failed, {}} && store.update(service, "a", "x") == Status::failed &&
            store.add(service, "a", "x") == Status::failed && store.remove(service, "a") == Status::failed;
  // A failed expectation in the child would not reach the parent's result, so the outcome travels
  // as the exit status.
  std::exit(ok ? 0 : 1);
}

// libsecret keeps its first connection for the life of the process, so the store without a bus
// is shown in a process of its own.
TEST(SecretServiceStore, WithoutABusEveryOperationFails) {
  // The "threadsafe" style runs the test binary afresh for the child instead of only forking, so
  // the child does not inherit a connection that an earlier test opened.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string nowhere =
      "unix:path=" + (std::filesystem::temp_directory_path() / "kova-no-bus-here" / "socket").string();
  EXPECT_EXIT(useStoreWithoutBus(nowhere), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kova
