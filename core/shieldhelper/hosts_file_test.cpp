#include "core/shieldhelper/hosts_file.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

using Names = std::vector<std::string>;

const std::string kSectionA =
    "# BEGIN KOVA VARIRO\n"
    "0.0.0.0\ta.test\n"
    "::\ta.test\n"
    "# END KOVA VARIRO\n";

struct RenderCase {
  const char* what;
  Names names;
  std::string text;
  std::string expected;
  friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.what; }
};

class HostsRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(HostsRenderTest, Renders) {
  const auto& c = GetParam();
  EXPECT_EQ(HostsFile::render(c.names, c.text), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostsRenderTest,
    ::testing::Values(
        RenderCase{"empty file, one name", {"x.test"}, "",
                   "# BEGIN KOVA VARIRO\n0.0.0.0\tx.test\n::\tx.test\n# END KOVA VARIRO\n"},
        RenderCase{"two names in order", {"b.test", "a.test"}, "",
                   "# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\ta.test\n0.0.0.0\tb.test\n::\tb.test\n"
                   "# END KOVA VARIRO\n"},
        RenderCase{"no names, no section at all", {}, "127.0.0.1\tlocalhost", "127.0.0.1\tlocalhost\n"},
        RenderCase{"nothing at all", {}, "", ""},
        RenderCase{"only blank lines", {}, "\n  \n\t\n", ""},
        RenderCase{"trailing blank lines dropped, section follows directly", {"a.test"},
                   "127.0.0.1 localhost\n\n   \n\t\n\n", "127.0.0.1 localhost\n" + kSectionA},
        RenderCase{"blank lines inside the user's part stay", {}, "a\n\n\nb\n", "a\n\n\nb\n"},
        RenderCase{"old section replaced", {"a.test"},
                   "127.0.0.1 localhost\n# BEGIN KOVA VARIRO\n0.0.0.0\told.test\n::\told.test\n"
                   "# END KOVA VARIRO\n",
                   "127.0.0.1 localhost\n" + kSectionA},
        RenderCase{"old section removed when nothing is blocked", {},
                   "127.0.0.1 localhost\n" + kSectionA, "127.0.0.1 localhost\n"},
        RenderCase{"two old sections, user lines between and around stay in order", {},
                   "u1\n" + kSectionA + "u2\n" + kSectionA + "u3\n", "u1\nu2\nu3\n"},
        RenderCase{"lines inside a section never kept, whatever they say", {},
                   "u1\n# BEGIN KOVA VARIRO\n10.0.0.1 intranet\n# my note\n# END KOVA VARIRO\nu2\n", "u1\nu2\n"},
        RenderCase{"markers with blanks around count", {},
                   "u1\n  \t# BEGIN KOVA VARIRO \t\n0.0.0.0 a.test\n\t# END KOVA VARIRO  \nu2\n", "u1\nu2\n"},
        RenderCase{"marker with a no-break space around counts", {},
                   "u1\n\u00a0# BEGIN KOVA VARIRO\u00a0\n0.0.0.0 a.test\n# END KOVA VARIRO\nu2\n", "u1\nu2\n"},
        RenderCase{"begin marker with more text on its line is a user line", {},
                   "# BEGIN KOVA VARIRO!\n0.0.0.0 a.test\n", "# BEGIN KOVA VARIRO!\n0.0.0.0 a.test\n"},
        RenderCase{"marker text in another case is a user line", {}, "# begin kova variro\n",
                   "# begin kova variro\n"},
        RenderCase{"begin marker without end: marker and entry lines go, user line stays", {},
                   "u1\n# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\ta.test\n127.0.0.1 mine\n", "u1\n127.0.0.1 mine\n"},
        RenderCase{"begin marker without end at the end of the text", {"b.test"},
                   "u1\n# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\ta.test",
                   "u1\n# BEGIN KOVA VARIRO\n0.0.0.0\tb.test\n::\tb.test\n# END KOVA VARIRO\n"},
        // After a lone begin marker only the section's own entry pairs go: the user's own block
        // lines, written with a space, one address alone or another address, stay.
        RenderCase{"the user's lines after an unended begin marker stay", {},
                   "# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\ta.test\n0.0.0.0 my-own-block.test\n",
                   "0.0.0.0 my-own-block.test\n"},
        RenderCase{"only entry pairs of the section's form go after an unended begin marker", {},
                   "# BEGIN KOVA VARIRO\n0.0.0.0 a.test\n::  a.test\n0.0.0.0 b.test extra\n::1 c.test\n",
                   "0.0.0.0 a.test\n::  a.test\n0.0.0.0 b.test extra\n::1 c.test\n"},
        RenderCase{"one address of a pair alone stays", {},
                   "# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\tb.test\n0.0.0.0\tc.test\n",
                   "0.0.0.0\ta.test\n::\tb.test\n0.0.0.0\tc.test\n"},
        RenderCase{"end marker only after a second begin marker", {},
                   "u1\n# BEGIN KOVA VARIRO\n0.0.0.0\ta.test\n::\ta.test\nu2\n# BEGIN KOVA VARIRO\n0.0.0.0 b.test\n"
                   "# END KOVA VARIRO\nu3\n",
                   "u1\nu2\nu3\n"},
        RenderCase{"first begin directly followed by second begin", {},
                   "# BEGIN KOVA VARIRO\n# BEGIN KOVA VARIRO\n0.0.0.0 a.test\n# END KOVA VARIRO\nu\n", "u\n"},
        RenderCase{"stray end markers removed", {},
                   "u1\n# END KOVA VARIRO\nu2\n  # END KOVA VARIRO\n", "u1\nu2\n"},
        RenderCase{"stray end marker before a section removed too", {"a.test"},
                   "# END KOVA VARIRO\nu1\n" + kSectionA, "u1\n" + kSectionA},
        RenderCase{"nothing but a section leaves just the new section", {"a.test"},
                   "# BEGIN KOVA VARIRO\n0.0.0.0\tz.test\n::\tz.test\n# END KOVA VARIRO\n\n", kSectionA},
        RenderCase{"CRLF file: user lines keep their line ends, old section removed", {"a.test"},
                   "127.0.0.1 localhost\r\n# BEGIN KOVA VARIRO\r\n0.0.0.0\told.test\r\n::\told.test\r\n"
                   "# END KOVA VARIRO\r\n\r\n",
                   "127.0.0.1 localhost\r\n" + kSectionA},
        RenderCase{"CRLF file with an unended section and a stray end marker", {},
                   "# END KOVA VARIRO\r\nu1\r\n# BEGIN KOVA VARIRO\r\n0.0.0.0\ta.test\r\n::\ta.test\r\nu2\r\n",
                   "u1\r\nu2\r\n"},
        RenderCase{"CRLF file without a final line end", {}, "u1\r\nu2", "u1\r\nu2\n"}));

TEST(HostsFileTest, RenderIsStable) {
  // Rendering the rendered text again changes nothing, and the section lists the names.
  const std::string texts[] = {
      "",
      "127.0.0.1\tlocalhost\n::1 localhost\n\n",
      "u\r\n# BEGIN KOVA VARIRO\r\n0.0.0.0 x.test\r\n",
      "# END KOVA VARIRO\n# BEGIN KOVA VARIRO\n# BEGIN KOVA VARIRO\n",
  };
  Names names = {"b.test", "A.test", "a.test"};
  for (const auto& text : texts) {
    std::string once = HostsFile::render(names, text);
    EXPECT_EQ(HostsFile::render(names, once), once) << text;
    EXPECT_EQ(HostsFile::listed(once), (Names{"a.test", "b.test"})) << text;
    EXPECT_TRUE(HostsFile::isCurrent(names, once)) << text;
    EXPECT_EQ(HostsFile::render({}, once), HostsFile::render({}, text)) << text;
  }
}

TEST(HostsFileTest, Clean) {
  std::string longest(253, 'a');
  std::string tooLong(254, 'a');
  struct Case {
    Names names, cleaned;
  };
  const Case cases[] = {
      {{"B.test", "b.test", "-x"}, {"-x", "b.test"}},
      {{tooLong, longest}, {longest}},
      {{"a_b.test", "a b.test", "", "a.test\n", "ä.test", "a\tb"}, {}},
      {{".lead.", "1.2.3.4", "-"}, {"-", ".lead.", "1.2.3.4"}},
      {{"z.test", "Z.TEST", "y.test"}, {"y.test", "z.test"}},
  };
  for (const auto& c : cases) EXPECT_EQ(HostsFile::clean(c.names), c.cleaned);
  // The count is that of what cleaning keeps, for clean names as for any others.
  for (const auto& c : cases) EXPECT_EQ(HostsFile::cleanCount(c.names), c.cleaned.size());
  for (const auto& c : cases) EXPECT_EQ(HostsFile::cleanCount(c.cleaned), c.cleaned.size());
  EXPECT_EQ(HostsFile::cleanCount({"a.test", "a.test"}), 1u);
  EXPECT_EQ(HostsFile::cleanCount({"b.test", "a.test"}), 2u);
}

TEST(HostsFileTest, NamesThatFailCleaningNeverReachTheFile) {
  std::string text = HostsFile::render({"evil.test\n0.0.0.0 bank.test", "ok.test # x", "a.test"}, "");
  EXPECT_EQ(text, kSectionA);
}

TEST(HostsFileTest, Listed) {
  struct Case {
    std::string text;
    Names names;
  };
  const Case cases[] = {
      {"# BEGIN KOVA VARIRO\n0.0.0.0  a.test  extra\n# END KOVA VARIRO\n", {"a.test"}},
      {"# BEGIN KOVA VARIRO\nsingle\n# END KOVA VARIRO\n", {}},
      {"0.0.0.0 outside.test\n# BEGIN KOVA VARIRO\n::\tB.Test\n0.0.0.0\tB.Test\n# END KOVA VARIRO\n0.0.0.0 after.test\n",
       {"B.Test"}},
      {"# BEGIN KOVA VARIRO\n0.0.0.0 b.test\n# END KOVA VARIRO\n# BEGIN KOVA VARIRO\n1.2.3.4 a.test\n", {"a.test", "b.test"}},
      {"# BEGIN KOVA VARIRO\r\n0.0.0.0\ta.test\r\n# END KOVA VARIRO\r\n0.0.0.0 x.test\r\n", {"a.test"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HostsFile::listed(c.text), c.names) << c.text;
}

TEST(HostsFileTest, IsCurrent) {
  EXPECT_TRUE(HostsFile::isCurrent({"A.test", "a.test"}, "u\n" + kSectionA));
  EXPECT_FALSE(HostsFile::isCurrent({"a.test", "b.test"}, kSectionA));
  EXPECT_FALSE(HostsFile::isCurrent({}, kSectionA));
  EXPECT_TRUE(HostsFile::isCurrent({}, "127.0.0.1 localhost\n"));
  EXPECT_TRUE(HostsFile::isCurrent({"bad name"}, ""));
}

}  // namespace
}  // namespace kova
