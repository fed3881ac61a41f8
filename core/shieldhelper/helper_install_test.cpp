#include "core/shieldhelper/helper_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/base/lines.h"
#include "kova/build_config.h"

namespace kova {
namespace {

// A golden file of this folder's testdata, written for the default build settings; the
// identifiers of the present build are put in place of the defaults, so the comparison also
// holds for a build configured with others.
std::string golden(const std::string& name) {
  // CTest names the source folder; run by hand, the test finds the folder beside this file.
  const char* root = std::getenv("KOVA_SOURCE_DIR");
  std::string here = __FILE__;
  here = here.substr(0, here.find_last_of('/') + 1);
  std::string path = root ? std::string(root) + "/core/shieldhelper/testdata/" + name : here + "testdata/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  auto replaceAll = [&](const std::string& from, const std::string& to) {
    std::string out;
    std::size_t at = 0;
    while (true) {
      std::size_t found = text.find(from, at);
      if (found == std::string::npos) break;
      out += text.substr(at, found - at) + to;
      at = found + from.size();
    }
    text = out + text.substr(at);
  };
  replaceAll("com.kova.app", build::appID);
  replaceAll("KOVATEAM01", build::teamID);
  return text;
}

TEST(VariroHelperTest, IdentitiesFollowTheBuildSettings) {
  std::string app = build::appID;
  std::string team = build::teamID;
  EXPECT_EQ(VariroHelper::label(), app + ".variro");
  EXPECT_EQ(VariroHelper::helperPath(), "/Library/PrivilegedHelperTools/" + app + ".variro");
  EXPECT_EQ(VariroHelper::plistPath(), "/Library/LaunchDaemons/" + app + ".variro.plist");
  EXPECT_EQ(VariroHelper::supportFolder, "/Library/Application Support/Kova Variro");
  EXPECT_EQ(VariroHelper::appRequirement(),
            "identifier \"" + app + "\" and anchor apple generic and certificate leaf[subject.OU] = \"" + team + "\"");
  EXPECT_EQ(VariroHelper::helperRequirement(),
            "identifier \"" + app + ".variro\" and anchor apple generic and certificate leaf[subject.OU] = \"" +
                team + "\"");
}

TEST(VariroHelperTest, DefaultBuildGivesTheDefaultLabel) {
  if (std::string(build::appID) != "com.kova.app") GTEST_SKIP() << "built with another app identifier";
  EXPECT_EQ(VariroHelper::label(), "com.kova.app.variro");
}

TEST(VariroHelperTest, PropertyListMatchesGoldenFile) {
  const std::string& plist = VariroHelper::plist();
  EXPECT_EQ(plist, golden("com.kova.app.variro.plist"));
  // 25 lines, each ending in a line break.
  ASSERT_FALSE(plist.empty());
  EXPECT_EQ(plist.back(), '\n');
  EXPECT_EQ(std::count(plist.begin(), plist.end(), '\n'), 25);
}

TEST(VariroHelperTest, InstallScriptMatchesGoldenFile) {
  std::string script = VariroHelper::installScript(
      "/Applications/Kova.app/Contents/Library/LaunchServices/" + VariroHelper::label());
  EXPECT_EQ(script, golden("install_script.sh"));
  std::vector<std::string_view> lines = splitLines(script);
  ASSERT_EQ(lines.size(), 47u);
  // No line break after the last line; the property list inside ends with one before its
  // delimiter.
  EXPECT_EQ(lines[46].rfind("/bin/launchctl bootstrap system", 0), 0u);
  EXPECT_NE(script.back(), '\n');
  EXPECT_EQ(lines[13], "/bin/cat > \"$PLIST\" <<'KOVA_VARIRO_PLIST'");
  EXPECT_EQ(lines[38], "</plist>");
  EXPECT_EQ(lines[39], "KOVA_VARIRO_PLIST");
}

TEST(VariroHelperTest, ShellQuoting) {
  struct Case {
    std::string text, quoted;
  };
  const Case cases[] = {
      {"", "''"},
      {"it's", "'it'\\''s'"},
      {"plain", "'plain'"},
      {"''", "''\\'''\\'''"},
      {"$HOME `x` \"y\" \\z", "'$HOME `x` \"y\" \\z'"},
  };
  for (const auto& c : cases) EXPECT_EQ(VariroHelper::shellQuoted(c.text), c.quoted) << c.text;
}

// Runs a shell fragment and gives what it prints (the fragment only assigns and prints).
std::string shellOutput(const std::string& fragment) {
  std::string command = "/bin/sh -c " + VariroHelper::shellQuoted(fragment);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<no shell>";
  std::string out;
  std::array<char, 256> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

TEST(VariroHelperTest, SourcePathReachesTheShellUnchanged) {
  const std::string sources[] = {
      "/Applications/Kova Beta.app/Contents/helper",
      "/Users/o'brien/Kova.app/helper",
      "/tmp/a \"b\" $(echo no) `echo no` \\ c;d|e&f*",
  };
  for (const auto& source : sources) {
    std::string script = VariroHelper::installScript(source);
    std::string srcLine(splitLines(script)[1]);
    EXPECT_EQ(shellOutput(srcLine + "\nprintf %s \"$SRC\""), source) << srcLine;
  }
}

TEST(VariroHelperTest, AdminScriptQuotesForAppleScript) {
  EXPECT_EQ(VariroHelper::adminScript("echo hi", "Kova wants to install its helper."),
            "do shell script \"echo hi\" with prompt \"Kova wants to install its helper.\" with administrator "
            "privileges");
  // A backslash followed by a double quote becomes three backslashes and a double quote.
  EXPECT_EQ(VariroHelper::adminScript("a\\\"b", "p"),
            "do shell script \"a\\\\\\\"b\" with prompt \"p\" with administrator privileges");
  EXPECT_EQ(VariroHelper::adminScript("", "say \"yes\""),
            "do shell script \"\" with prompt \"say \\\"yes\\\"\" with administrator privileges");
}

}  // namespace
}  // namespace kova
