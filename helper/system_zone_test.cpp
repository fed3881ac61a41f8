#include "helper/system_zone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "helper/test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

constexpr const char* kSystemZones = "/usr/share/zoneinfo";

TEST(SystemZone, ARegularLocaltimeIsKnownByItsBytes) {
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
    if (!fs::exists(std::string(kSystemZones) + "/" + zone)) GTEST_SKIP() << "no tz database here";
  }
  // A zone folder of a few zones (with a posix variant that is not looked at), and an /etc whose
  // localtime is a copy of Berlin's file, as in a container.
  TestFolder folder;
  const std::string zones = folder / "zoneinfo";
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
    fs::create_directories(fs::path(zones + "/" + zone).parent_path());
    fs::copy_file(std::string(kSystemZones) + "/" + zone, zones + "/" + zone);
  }
  fs::create_directories(zones + "/posix/Europe");
  fs::copy_file(std::string(kSystemZones) + "/Europe/Berlin", zones + "/posix/Europe/Aaa");
  fs::create_directories(folder / "etc");
  const std::string localtime = folder / "etc/localtime";
  fs::copy_file(std::string(kSystemZones) + "/Europe/Berlin", localtime);

  const struct {
    const char* what;
    std::optional<std::string> hint;
  } cases[] = {
      {"no /etc/timezone", std::nullopt},
      {"a stale /etc/timezone", "Asia/Tokyo"},
      {"a matching /etc/timezone", "Europe/Berlin"},
      {"an /etc/timezone leading out of the folder", "../../etc/localtime"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemZone::nameByBytes(localtime, zones, c.hint), "Europe/Berlin") << c.what;
  }
  ASSERT_TRUE(Calendar::named("Europe/Berlin"));

  // A link is told by where it leads (the calendar's own reading); a file of no zone matches none.
  fs::remove(localtime);
  fs::create_symlink(zones + "/Asia/Tokyo", localtime);
  EXPECT_EQ(SystemZone::nameByBytes(localtime, zones, std::nullopt), std::nullopt);
  fs::remove(localtime);
  folder.write("etc/localtime", "TZif but no zone");
  EXPECT_EQ(SystemZone::nameByBytes(localtime, zones, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kova
