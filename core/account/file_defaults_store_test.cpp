/*
 * Runs the store against real files in a temporary folder that is made anew for each test. The
 * tests look at content and mode through two stores over one path, then at content that must be
 * refused and left alone, then at the choice of the app's folder. Stored content is checked with
 * plain streams and a separate JSON parser, so a mistake shared by the store's own reading and
 * writing would show.
 */
#include "core/account/file_defaults_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/errors.h"
#include "kova/build_config.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

class FileDefaultsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kova-defaults-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern itself, so folder can take the name
    // only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  static std::string contents(const fs::path& file) {
    // A file that cannot be opened gives an empty text too, so equality with "" alone does not
    // prove that the file exists.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // The names in the folder, so a test can see that no half-written file stayed behind.
  std::vector<std::string> names(const fs::path& at) const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(at)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder;
};

TEST_F(FileDefaultsStoreTest, KeepsTextsInOneJSONObjectThatAnotherStoreReads) {
  fs::path file = folder / "made" / "on demand" / "defaults.json";
  FileDefaultsStore store(file);
  EXPECT_EQ(store.read("server-consent"), std::nullopt);
  store.remove("server-consent");  // nothing stored, nothing written
  EXPECT_FALSE(fs::exists(file));

  store.set("server-consent", "2026-12-21");
  store.set("theme", "dark \"night\" é");
  store.set("empty", "");
  FileDefaultsStore other(file);
  EXPECT_EQ(other.read("server-consent"), "2026-12-21");
  EXPECT_EQ(other.read("theme"), "dark \"night\" é");
  EXPECT_EQ(other.read("empty"), "");
  EXPECT_EQ(nlohmann::json::parse(contents(file)),
            (nlohmann::json{{"server-consent", "2026-12-21"}, {"theme", "dark \"night\" é"}, {"empty", ""}}));

  other.set("server-consent", "2027-01-01");
  other.remove("theme");
  EXPECT_EQ(store.read("server-consent"), "2027-01-01");
  EXPECT_EQ(store.read("theme"), std::nullopt);
  EXPECT_EQ(store.read("empty"), "");

  // Only the file itself stays, readable by its owner alone.
  EXPECT_EQ(names(file.parent_path()), std::vector<std::string>{"defaults.json"});
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode. The mode comes from mkostemp, and the rename
  // carries it over to the final name.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileDefaultsStoreTest, AFileThatIsNotAnObjectOfTextsIsNeverWrittenOver) {
  fs::path file = folder / "defaults.json";
  // In turn: no JSON at all, a cut-off object, an array, a number as a member, and a null beside a
  // good text. The last shows that one bad member refuses the whole file, even for reading "a".
  for (const char* text : {"", "{", "[]", R"({"server-consent": 1})", R"({"a": "b", "c": null})"}) {
    SCOPED_TRACE(text);
    write(file, text);
    FileDefaultsStore store(file);
    EXPECT_THROW(store.read("a"), DecodeError);
    EXPECT_THROW(store.set("server-consent", "2026-12-21"), DecodeError);
    EXPECT_THROW(store.remove("a"), DecodeError);
    EXPECT_EQ(contents(file), text);
  }
  EXPECT_EQ(names(folder), std::vector<std::string>{"defaults.json"});

  // A folder in the file's place cannot be read; a file in the folder's place cannot be made.
  fs::create_directory(folder / "a folder");
  EXPECT_THROW(FileDefaultsStore(folder / "a folder").read("a"), std::system_error);
  write(folder / "plain", "x");
  FileDefaultsStore blocked(folder / "plain" / "defaults.json");
  // Opening a path below a plain file gives ENOTDIR, which load takes as nothing stored. So the
  // read succeeds, and only set fails, when it needs the folder for writing.
  EXPECT_EQ(blocked.read("a"), std::nullopt);
  EXPECT_THROW(blocked.set("a", "b"), std::system_error);
  EXPECT_EQ(contents(folder / "plain"), "x");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv. An empty old_
    // means the variable was not set, which differs from set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FileDefaultsStoreTest, TheAppsFileLiesInTheUsersConfigurationFolder) {
  const fs::path tail = fs::path(build::appID) / "defaults.json";
  {
    ScopedEnv config("XDG_CONFIG_HOME", (folder / "config").c_str());
    ScopedEnv home("HOME", "/home/nobody-here");
    EXPECT_EQ(FileDefaultsStore::appFile(), folder / "config" / tail);
  }
  // Unset, empty and relative are the three values that absoluteFolder turns down, so HOME
  // decides. The cast gives the list one element type, which a bare nullptr would prevent.
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    ScopedEnv home("HOME", folder.c_str());
    EXPECT_EQ(FileDefaultsStore::appFile(), folder / ".config" / tail);
  }
}

}  // namespace
}  // namespace kova
