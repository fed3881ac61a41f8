/*
 * Exercises the Files functions against real files, folders, links and pipes that each file test
 * makes for itself in a TestFolder, and runs the text functions over tables of sample input. Reads
 * are checked for text, encoding, mode, owner and the kind of failure; writes for what stands at
 * the destination and at the temporary name afterwards. Some expectations depend on the user
 * running the tests, because root may change a file's owner and reads files that permissions close
 * to others.
 */
#include "helper/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "helper/test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

// Masks off the file type and keeps the permission bits with setuid, setgid and sticky, so a
// regular file's 0100644 gives 0644. The struct starts zeroed: a path that cannot be looked up
// gives 0, which matches no mode expected here.
uint16_t modeOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return static_cast<uint16_t>(status.st_mode & 07777);
}

// The failure a call throws, or none when it throws nothing.
template <class F>
std::optional<Files::Failure> failureOf(F&& call) {
  // Only a Files::Error becomes a value. Another exception type passes through and fails the test
  // that made the call.
  try {
    call();
  } catch (const Files::Error& e) {
    return e.failure();
  }
  return std::nullopt;
}

// The folder etc is missing too, and that still counts as a missing file, not as a failure.
// Keeper::writeHosts relies on `exists` to avoid making a file just to hold nothing, and passes
// this mode and owner on when it does make one.
TEST(Files, AMissingHostsFileReadsAsTheSystemDefault) {
  TestFolder folder;
  Files::Hosts hosts = Files::readHosts(folder / "etc/hosts");
  EXPECT_EQ(hosts.text, Files::defaultHosts);
  EXPECT_EQ(hosts.text.size(), 214u);
  EXPECT_TRUE(hosts.text.starts_with("##\n# Host Database\n#\n"));
  EXPECT_TRUE(hosts.text.ends_with("127.0.0.1\tlocalhost\n255.255.255.255\tbroadcasthost\n::1             localhost\n"));
  EXPECT_EQ(hosts.encoding, Files::Encoding::utf8);
  EXPECT_FALSE(hosts.exists);
  EXPECT_EQ(hosts.mode, 0644);
  EXPECT_EQ(hosts.owner, std::nullopt);
}

// The encoding is chosen for the whole file: one sequence that is not valid UTF-8 makes every byte
// count as Latin-1. The text handed back is UTF-8 either way.
TEST(Files, HostsAreReadAsUTF8OrElseLatin1WithTheirModeAndOwner) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    Files::Encoding encoding;
  };
  // In the Latin-1 case, e9 is followed by a blank instead of a continuation byte, so the file is
  // Latin-1 and e9 becomes c3 a9. In the broken case, c3 is followed by "(", so c3 is itself taken
  // as a character and becomes c3 83.
  const Case cases[] = {
      {"plain text", "127.0.0.1\tlocalhost\n", "127.0.0.1\tlocalhost\n", Files::Encoding::utf8},
      {"UTF-8", "# caf\xc3\xa9\n", "# caf\xc3\xa9\n", Files::Encoding::utf8},
      {"Latin-1", "# caf\xe9 \xa0ok\n", "# caf\xc3\xa9 \xc2\xa0ok\n", Files::Encoding::latin1},
      {"a broken UTF-8 sequence", "# \xc3(\n", "# \xc3\x83(\n", Files::Encoding::latin1},
      {"empty", "", "", Files::Encoding::utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    std::string path = folder.write("hosts", c.bytes);
    ::chmod(path.c_str(), 0640);
    Files::Hosts hosts = Files::readHosts(path);
    EXPECT_EQ(hosts.text, c.text);
    EXPECT_EQ(hosts.encoding, c.encoding);
    EXPECT_TRUE(hosts.exists);
    // 0640 differs from the 0644 reported for a missing file, so this passes only when the mode
    // comes from the file itself.
    EXPECT_EQ(hosts.mode, 0640);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(hosts.owner, (Files::Owner{::getuid(), ::getgid()}));
  }
}

TEST(Files, HostsThatAreNoRegularFileOrTooLargeAreRefused) {
  TestFolder folder;
  fs::create_directories(folder / "folder");
  // Nothing ever opens this pipe for writing, so a read that opened it in the ordinary blocking
  // way would hang the test instead of failing it.
  std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  folder.write("target", "1.2.3.4 x\n");
  fs::create_symlink(folder / "target", folder / "link");
  fs::create_symlink(folder / "folder", folder / "link-to-folder");
  // The limit is inclusive: a file of exactly hostsLimit bytes is read whole, and one byte more is
  // refused as tooLarge.
  folder.write("largest", std::string(Files::hostsLimit, '#'));
  folder.write("too-large", std::string(Files::hostsLimit + 1, '#'));
  folder.write("file", "");

  EXPECT_EQ(failureOf([&] { Files::readHosts(folder / "folder"); }), Files::Failure::unreadable);
  EXPECT_EQ(failureOf([&] { Files::readHosts(fifo); }), Files::Failure::unreadable);
  EXPECT_EQ(failureOf([&] { Files::readHosts(folder / "link-to-folder"); }), Files::Failure::unreadable);
  // A path below a plain file does not read as the system default the way a missing one does.
  // readRegular differs here: it reports such a path as missing.
  EXPECT_EQ(failureOf([&] { Files::readHosts(folder / "file/below"); }), Files::Failure::unreadable);
  EXPECT_EQ(failureOf([&] { Files::readHosts(folder / "too-large"); }), Files::Failure::tooLarge);
  EXPECT_EQ(Files::readHosts(folder / "largest").text.size(), Files::hostsLimit);
  // A link is followed to the file it names.
  EXPECT_EQ(Files::readHosts(folder / "link").text, "1.2.3.4 x\n");
}

// Unlike readHosts and readRegular, readAll gives no reason: too large, missing and not regular
// all come back as none. The ten bytes pass a limit of 10 and fail one of 9.
TEST(Files, ReadAllTakesRegularFilesUpToTheLimit) {
  TestFolder folder;
  folder.write("state.json", "0123456789");
  std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder / "folder");
  EXPECT_EQ(Files::readAll(folder / "state.json", 10), "0123456789");
  EXPECT_EQ(Files::readAll(folder / "state.json", 9), std::nullopt);
  EXPECT_EQ(Files::readAll(folder / "missing", 10), std::nullopt);
  EXPECT_EQ(Files::readAll(folder / "folder", 10), std::nullopt);
  EXPECT_EQ(Files::readAll(fifo, 10), std::nullopt);  // and does not wait for a writer
}

// Each way a read can fail is told apart, so that its reason can be given.
TEST(Files, ReadRegularTellsWhyAFileCouldNotBeRead) {
  // Keeper::load depends on this distinction: it stays silent for a missing state file and logs
  // the reason for the other failures.
  TestFolder folder;
  folder.write("state.json", "0123456789");
  folder.write("a-file", "");
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder / "folder");
  const std::string locked = folder.write("locked", "secret");
  ::chmod(locked.c_str(), 0);
  EXPECT_EQ(Files::readRegular(folder / "state.json", 10), "0123456789");
  const struct {
    const char* what;
    std::string path;
    std::size_t limit;
    Files::Failure failure;
  } cases[] = {
      {"larger than the limit", folder / "state.json", 9, Files::Failure::tooLarge},
      {"missing", folder / "missing", 10, Files::Failure::missing},
      {"under a file", folder / "a-file/state.json", 10, Files::Failure::missing},
      {"a folder", folder / "folder", 10, Files::Failure::notRegular},
      {"a pipe, not waited for", fifo, 10, Files::Failure::notRegular},
      {"not readable", locked, 10, Files::Failure::unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failure == Files::Failure::unreadable && ::geteuid() == 0) continue;  // root reads it all the same
    try {
      Files::readRegular(c.path, c.limit);
      // Without this line, a read that wrongly succeeds would leave the try block unnoticed and
      // the case would pass.
      ADD_FAILURE() << "read";
    } catch (const Files::Error& error) {
      EXPECT_EQ(error.failure(), c.failure);
    }
  }
}

TEST(Files, WritesAtomicallyWithExactlyTheGivenMode) {
  TestFolder folder;
  std::string path = folder / "hosts";
  // Under this mask a file created with 0644 would end up as 0600, so the mode has to be set apart
  // from creation. The mask belongs to the whole process and is put back before the checks.
  mode_t mask = ::umask(077);
  Files::writeAtomically("first\n", path, 0644, std::nullopt);
  ::umask(mask);
  EXPECT_EQ(folder.read("hosts"), "first\n");
  EXPECT_EQ(modeOf(path), 0644);

  // Replacing keeps no trace of the temporary file, and the mode is the one given now.
  Files::writeAtomically("second\n", path, 0600, Files::Owner{::getuid(), ::getgid()});
  EXPECT_EQ(folder.read("hosts"), "second\n");
  EXPECT_EQ(modeOf(path), 0600);
  EXPECT_FALSE(fs::exists(Files::temporaryPath(path)));
  // The temporary file lies beside its destination, so the rename stays within one folder. The
  // process id at the end is what removeLeftovers later goes by.
  EXPECT_EQ(Files::temporaryPath(path), path + ".kova-shield-" + std::to_string(::getpid()));
}

TEST(Files, TheOwnerIsGivenOnlyWhenRunningAsRoot) {
  TestFolder folder;
  std::string path = folder / "hosts";
  const Files::Owner other{65534, 65534};
  // As root the file gets the owner asked for; as anyone else the owner is left as it comes
  // (changing it would fail and refuse a write that is otherwise fine).
  Files::writeAtomically("x\n", path, 0644, other);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // A new file belongs to the effective user, not the real one, so the effective ids are compared.
  const Files::Owner expected = ::geteuid() == 0 ? other : Files::Owner{::geteuid(), ::getegid()};
  EXPECT_EQ((Files::Owner{status.st_uid, status.st_gid}), expected);
  EXPECT_EQ(modeOf(path), 0644);
  // No owner: the writer's own.
  Files::writeAtomically("y\n", path, 0644, std::nullopt);
  // `status` still holds the first write's result, so a failed call here must stop the test before
  // the old owner is compared.
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ((Files::Owner{status.st_uid, status.st_gid}), (Files::Owner{::geteuid(), ::getegid()}));
}

TEST(Files, ALeftoverTemporaryFileIsReplacedAndALinkThereIsNeverFollowed) {
  TestFolder folder;
  std::string path = folder / "hosts";
  std::string victim = folder.write("victim", "untouched\n");

  // A leftover from a crashed run.
  folder.write(fs::path(Files::temporaryPath(path)).filename().string(), "half a fi");
  // The leftover is nine bytes and the new text four, so writing over it without clearing it first
  // would leave old bytes at the end.
  Files::writeAtomically("one\n", path, 0644, std::nullopt);
  EXPECT_EQ(folder.read("hosts"), "one\n");

  // A link planted at the temporary name: the link goes, the file it names is not written.
  fs::create_symlink(victim, Files::temporaryPath(path));
  Files::writeAtomically("two\n", path, 0644, std::nullopt);
  EXPECT_EQ(folder.read("hosts"), "two\n");
  EXPECT_EQ(folder.read("victim"), "untouched\n");
  // Had the link itself been renamed into place, hosts would now be a link to the victim.
  EXPECT_FALSE(fs::is_symlink(path));
  // symlink_status looks at the name itself, so a link left behind is seen even if its target were
  // gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Files::temporaryPath(path))));
}

TEST(Files, AFailedWriteLeavesTheDestinationAsItWas) {
  TestFolder folder;
  std::string path = folder.write("hosts", "old\n");
  // Something that cannot be removed stands at the temporary name.
  fs::create_directories(Files::temporaryPath(path) + "/inside");
  // The folder at the temporary name is not empty, so it cannot simply be unlinked. The write
  // gives up before the rename, the only step that touches the destination.
  EXPECT_EQ(failureOf([&] { Files::writeAtomically("new\n", path, 0644, std::nullopt); }),
            Files::Failure::unwritable);
  EXPECT_EQ(folder.read("hosts"), "old\n");
  fs::remove_all(Files::temporaryPath(path));

  // A folder at the destination: the rename fails and the temporary file is removed.
  fs::create_directories(folder / "dest/inside");
  EXPECT_EQ(failureOf([&] { Files::writeAtomically("new\n", folder / "dest", 0644, std::nullopt); }),
            Files::Failure::unwritable);
  EXPECT_FALSE(fs::exists(Files::temporaryPath(folder / "dest")));
  EXPECT_TRUE(fs::is_directory(folder / "dest/inside"));

  // A missing folder.
  EXPECT_EQ(failureOf([&] { Files::writeAtomically("new\n", folder / "none/hosts", 0644, std::nullopt); }),
            Files::Failure::unwritable);
}

TEST(Files, LeftoversOfKilledHelpersGoAndNothingElse) {
  TestFolder folder;
  const std::string hosts = folder.write("hosts", "127.0.0.1 localhost\n");
  const std::string own = Files::temporaryPath(hosts);
  folder.write("hosts.kova-shield-123", "left by a killed helper");
  folder.write("hosts.kova-shield-99999999", "another");
  // This name also ends in digits only, and is kept because they are the running process's own id.
  folder.write(fs::path(own).filename().string(), "this process's own");
  folder.write("hosts.kova-shield-12a", "not a process id");
  folder.write("hosts.kova-shield-", "no process id");
  folder.write("other.kova-shield-7", "beside another file");
  folder.write("user-note.txt", "the user's");
  fs::create_directories(folder / "hosts.kova-shield-8");
  fs::create_symlink(folder / "user-note.txt", folder / "hosts.kova-shield-9");

  // Of all these names, only the ones ending in 123 and 99999999 count: regular files, named after
  // hosts, with nothing but digits at the end, and not this process's own.
  EXPECT_EQ(Files::removeLeftovers(hosts), 2);
  EXPECT_FALSE(fs::exists(folder / "hosts.kova-shield-123"));
  EXPECT_FALSE(fs::exists(folder / "hosts.kova-shield-99999999"));
  for (const char* kept : {"hosts", "hosts.kova-shield-12a", "hosts.kova-shield-", "other.kova-shield-7",
                           "user-note.txt", "hosts.kova-shield-8"}) {
    EXPECT_TRUE(fs::exists(folder / kept)) << kept;
  }
  EXPECT_TRUE(fs::exists(own));
  // fs::exists would follow the link and answer for the note, so the link itself is asked about.
  EXPECT_TRUE(fs::is_symlink(folder / "hosts.kova-shield-9"));
  if (::geteuid() == 0) {
    // Only the helper's own user's files: one that another user owns is not the helper's.
    folder.write("hosts.kova-shield-5", "someone else's");
    ASSERT_EQ(::chown((folder / "hosts.kova-shield-5").c_str(), 65534, 65534), 0);
    // The two earlier leftovers are already gone, so the file given away is the only new
    // candidate, and a count of 0 shows that it was passed over.
    EXPECT_EQ(Files::removeLeftovers(hosts), 0);
    EXPECT_TRUE(fs::exists(folder / "hosts.kova-shield-5"));
  }
}

// c3 bf is U+00FF, the last character Latin-1 holds, and c4 80 is the first beyond it. One such
// character refuses the whole text, and Keeper::writeHosts then leaves the file as it is and sets
// the hosts problem. Empty text gives empty bytes, not none.
TEST(Files, Latin1BytesRefuseWhatLatin1CannotHold) {
  EXPECT_EQ(Files::latin1Bytes("caf\xc3\xa9 \xc2\xa0"), "caf\xe9 \xa0");
  EXPECT_EQ(Files::latin1Bytes("\xc3\xbf"), "\xff");
  EXPECT_EQ(Files::latin1Bytes("\xc4\x80"), std::nullopt);  // U+0100
  EXPECT_EQ(Files::latin1Bytes("\xe2\x82\xac"), std::nullopt);  // the euro sign
  EXPECT_EQ(Files::latin1Bytes(""), "");
}

TEST(Files, FilterTokenIsTheDigitsOfTheFirstGoodTokenLine) {
  struct Case {
    const char* what;
    std::string output;
    std::optional<std::string> token;
  };
  // A line counts when it starts with "Token", and its ASCII digits are gathered wherever they
  // stand, so "Token 1-2-3" gives 123. No digits, or more than 24, makes the line bad: it is
  // skipped, not cut short, and a later line may still give the token. A lone CR and the Unicode
  // line separator end a line too.
  const Case cases[] = {
      {"twenty digits", "pf enabled\nToken : 12345678901234567890\n", "12345678901234567890"},
      {"twenty-four digits", "Token : 123456789012345678901234\n", "123456789012345678901234"},
      {"twenty-five digits", "Token : 1234567890123456789012345\n", std::nullopt},
      {"a bad line, then a good one", "Token : none\r\nToken : 77\r\n", "77"},
      {"too long, then good", "Token : 1234567890123456789012345\rToken: 5", "5"},
      {"digits spread over the line", "Token 1-2-3", "123"},
      {"a line break of Unicode", "pf enabled\xe2\x80\xa8Token : 8", "8"},
      {"not at the start of the line", "pf enabled Token : 8\n", std::nullopt},
      {"lower case", "token : 8\n", std::nullopt},
      {"no output", "", std::nullopt},
      {"digits of another script do not count", "Token : \xd9\xa1\xd9\xa2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Files::filterToken(c.output), c.token) << c.what;
  }
}

TEST(Files, HasAnchorLooksForTheSystemAnchorLine) {
  struct Case {
    const char* what;
    std::string output;
    bool found;
  };
  // The scrub line contains the whole anchor text after "scrub-", so a plain search would wrongly
  // find it. The match is made at the start of a line, after leading blanks or tabs, and needs
  // nothing after the closing quote.
  const Case cases[] = {
      {"the line", "scrub-anchor \"com.apple/*\" all fragment reassemble\nanchor \"com.apple/*\" all\n", true},
      {"indented with a tab", "\tanchor \"com.apple/*\" all\n", true},
      {"indented with blanks, CR LF ends", "x\r\n   anchor \"com.apple/*\"\r\n", true},
      {"the scrub anchor only", "scrub-anchor \"com.apple/*\" all fragment reassemble\n", false},
      {"without the slash and star", "anchor \"com.apple\" all\n", false},
      {"another anchor", "anchor \"com.example/*\" all\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Files::hasAnchor(c.output), c.found) << c.what;
  }
}

}  // namespace
}  // namespace kova
