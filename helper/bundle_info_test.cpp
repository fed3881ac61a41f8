#include "helper/bundle_info.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helper/test_support.h"

namespace kova {
namespace {

using testing::TestFolder;

// The property list `root` written in XML or in the binary form; `root` is freed.
std::string written(plist_t root, bool binary) {
  char* bytes = nullptr;
  uint32_t length = 0;
  if (binary) {
    plist_to_bin(root, &bytes, &length);
  } else {
    plist_to_xml(root, &bytes, &length);
  }
  std::string result(bytes, length);
  std::free(bytes);
  plist_free(root);
  return result;
}

// A property list whose top dictionary holds "CFBundleIdentifier" = the given node, written in
// XML or in the binary form.
std::string plistWith(plist_t identifier, bool binary) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "CFBundleName", plist_new_string("Game"));
  if (identifier) plist_dict_set_item(root, "CFBundleIdentifier", identifier);
  return written(root, binary);
}

std::string plistWithID(const char* id, bool binary) { return plistWith(plist_new_string(id), binary); }

TEST(BundleInfo, ReadsTheIdentifierOfEitherForm) {
  TestFolder folder;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "XML");
    std::string path = folder.write("Info.plist", plistWithID("com.example.Game_2-b", binary));
    EXPECT_EQ(BundleInfo::readBundleIdentifier(path), "com.example.Game_2-b");
  }
}

TEST(BundleInfo, GivesNothingForWhatCannotBeTrusted) {
  TestFolder folder;
  std::string xml = plistWithID("com.example.game", false);
  std::string exactlyAtLimit = xml + std::string(BundleInfo::plistLimit - xml.size(), '\n');
  ASSERT_EQ(BundleInfo::readBundleIdentifier(folder.write("limit.plist", exactlyAtLimit)),
            "com.example.game");

  struct Case {
    const char* name;
    std::string content;
  };
  plist_t array = plist_new_array();
  plist_array_append_item(array, plist_new_string("com.example.game"));
  char* arrayBytes = nullptr;
  uint32_t arrayLength = 0;
  plist_to_xml(array, &arrayBytes, &arrayLength);
  std::string arrayPlist(arrayBytes, arrayLength);
  std::free(arrayBytes);
  plist_free(array);

  const Case cases[] = {
      {"identifier with a space", plistWithID("com.example game", false)},
      {"identifier with a non-ASCII letter", plistWithID("com.exämple.game", true)},
      {"empty identifier", plistWithID("", false)},
      {"identifier of 156 characters", plistWithID(std::string(156, 'a').c_str(), false)},
      {"identifier that is a number", plistWith(plist_new_uint(42), false)},
      {"no identifier", plistWith(nullptr, true)},
      {"an array at the top", arrayPlist},
      {"empty file", ""},
      {"one byte over the limit", exactlyAtLimit + "\n"},
      {"not a property list", "CFBundleIdentifier = com.example.game"},
      {"cut binary", plistWithID("com.example.game", true).substr(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BundleInfo::readBundleIdentifier(folder.write("Info.plist", c.content)), std::nullopt);
  }

  EXPECT_EQ(BundleInfo::readBundleIdentifier(folder / "missing.plist"), std::nullopt);
  EXPECT_EQ(BundleInfo::readBundleIdentifier(folder.path()), std::nullopt);
  // A FIFO in place of the file must not stall the helper.
  std::string fifo = folder / "fifo.plist";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(BundleInfo::readBundleIdentifier(fifo), std::nullopt);
}

TEST(BundleInfo, AnIdentifierOf155CharactersIsKept) {
  TestFolder folder;
  std::string id(155, 'x');
  EXPECT_EQ(BundleInfo::readBundleIdentifier(folder.write("Info.plist", plistWithID(id.c_str(), false))), id);
}

// A binary property list laid out byte by byte, for what libplist will not write: `objects` are
// the encoded objects, the first one at the top; offsets take two bytes, references one.
std::string binaryPlist(const std::vector<std::string>& objects) {
  std::string out = "bplist00";
  std::string table;
  for (const std::string& object : objects) {
    table.push_back(static_cast<char>(out.size() >> 8));
    table.push_back(static_cast<char>(out.size() & 0xFF));
    out += object;
  }
  uint64_t tableAt = out.size();
  out += table;
  out += std::string(6, '\0') + "\x02\x01";
  for (uint64_t n : {static_cast<uint64_t>(objects.size()), uint64_t{0}, tableAt}) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  return out;
}

// The marker of an object of `kind` holding `count` units, the count written in an integer
// object after it when it does not fit the marker.
std::string marker(unsigned kind, size_t count) {
  if (count < 15) return std::string(1, static_cast<char>(kind << 4 | count));
  return std::string(1, static_cast<char>(kind << 4 | 0xF)) + "\x10" + std::string(1, static_cast<char>(count));
}

std::string asciiObject(std::string_view text) { return marker(0x5, text.size()) + std::string(text); }

std::string utf16Object(std::u16string_view text) {
  std::string out = marker(0x6, text.size());
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

// A dictionary of (key, value) object references.
std::string dictionaryObject(const std::vector<std::pair<int, int>>& entries) {
  std::string out = marker(0xD, entries.size());
  for (const auto& entry : entries) out.push_back(static_cast<char>(entry.first));
  for (const auto& entry : entries) out.push_back(static_cast<char>(entry.second));
  return out;
}

// A top dictionary of "CFBundleName" = "Game" and "CFBundleIdentifier" = `identifier` (an
// encoded object).
std::string binaryWithIdentifier(const std::string& identifier) {
  return binaryPlist({dictionaryObject({{1, 2}, {3, 4}}), asciiObject("CFBundleName"), asciiObject("Game"),
                      asciiObject("CFBundleIdentifier"), identifier});
}

struct BytesCase {
  const char* name;
  std::string bytes;
  std::optional<std::string> identifier;
};

void expectIdentifiers(const std::vector<BytesCase>& cases) {
  TestFolder folder;
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BundleInfo::identifierIn(c.bytes), c.identifier);
    EXPECT_EQ(BundleInfo::readBundleIdentifier(folder.write("Info.plist", c.bytes)), c.identifier);
  }
}

TEST(BundleInfo, AnIdentifierHoldingANulIsRefusedWhole) {
  // libplist's own text reader fails an assertion on the XML one (the helper aborted), and its
  // binary reader cuts the text at the NUL ("a").
  std::string xml = plistWithID("com.example.game", false);
  xml.insert(xml.find("com.example") + std::strlen("com.example"), 1, '\0');
  ASSERT_NE(xml.find(std::string("com.example\0.game", 17)), std::string::npos);
  expectIdentifiers({
      {"XML text with a raw NUL", xml, std::nullopt},
      {"binary ASCII text a, NUL, b", binaryWithIdentifier(asciiObject(std::string("a\0b", 3))), std::nullopt},
      {"binary UTF-16 text a, NUL, b", binaryWithIdentifier(utf16Object(std::u16string_view(u"a\0b", 3))), std::nullopt},
      {"binary text ending in a NUL", binaryWithIdentifier(asciiObject(std::string("com.example.game\0", 17))),
       std::nullopt},
  });
}

TEST(BundleInfo, TheBinaryFormIsReadOnlyAsFarAsTheIdentifierNeeds) {
  // An empty UTF-16 text anywhere makes libplist refuse the whole file.
  std::string emptyUTF16Elsewhere =
      binaryPlist({dictionaryObject({{1, 2}, {3, 4}}), asciiObject("CFBundleName"), utf16Object(u""),
                   asciiObject("CFBundleIdentifier"), asciiObject("com.example.game")});
  // An object that is nothing libplist knows, and a nested dictionary, beside the identifier.
  std::string strangeElsewhere =
      binaryPlist({dictionaryObject({{1, 2}, {3, 4}, {5, 6}}), asciiObject("Odd"), std::string("\x7F"),
                   asciiObject("CFBundleIdentifier"), asciiObject("com.example.game"), asciiObject("Nested"),
                   dictionaryObject({{5, 2}})});
  expectIdentifiers({
      {"empty UTF-16 text elsewhere", emptyUTF16Elsewhere, "com.example.game"},
      {"unknown object elsewhere", strangeElsewhere, "com.example.game"},
      {"empty UTF-16 identifier", binaryWithIdentifier(utf16Object(u"")), std::nullopt},
      {"UTF-16 identifier", binaryWithIdentifier(utf16Object(u"com.example.game")), "com.example.game"},
      {"UTF-16 identifier beyond ASCII", binaryWithIdentifier(utf16Object(u"com.ex\u00E4mple.game")), std::nullopt},
      {"UTF-16 key",
       binaryPlist({dictionaryObject({{1, 2}}), utf16Object(u"CFBundleIdentifier"), asciiObject("com.example.game")}),
       "com.example.game"},
      {"the first of two identifiers",
       binaryPlist({dictionaryObject({{1, 2}, {1, 3}}), asciiObject("CFBundleIdentifier"), asciiObject("com.first"),
                    asciiObject("com.second")}),
       "com.first"},
      {"identifier that is a dictionary", binaryWithIdentifier(dictionaryObject({})), std::nullopt},
      {"identifier that is itself", binaryPlist({dictionaryObject({{1, 0}}), asciiObject("CFBundleIdentifier")}),
       std::nullopt},
  });
}

// A binary file whose trailer or objects point outside of it must give none and read nothing
// beyond its bytes (the sanitizer build shows a stray read).
TEST(BundleInfo, ABinaryFileThatPointsOutsideItselfGivesNothing) {
  std::string good = binaryWithIdentifier(asciiObject("com.example.game"));
  ASSERT_EQ(BundleInfo::identifierIn(good), "com.example.game");
  const size_t trailer = good.size() - 32;
  auto changed = [&](size_t at, std::string_view bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  auto trailerNumber = [&](size_t field, uint64_t n) {
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((n >> shift) & 0xFF));
    return changed(trailer + 8 + 8 * field, bytes);
  };
  const size_t tableAt = trailer - 2 * 5;
  expectIdentifiers({
      {"offsets of no bytes", changed(trailer + 6, std::string(1, '\0')), std::nullopt},
      {"offsets of nine bytes", changed(trailer + 6, "\x09"), std::nullopt},
      {"references of no bytes", changed(trailer + 7, std::string(1, '\0')), std::nullopt},
      {"no objects", trailerNumber(0, 0), std::nullopt},
      {"more objects than the table holds", trailerNumber(0, 6), std::nullopt},
      {"an object count that wraps", trailerNumber(0, UINT64_MAX), std::nullopt},
      {"top object past the count", trailerNumber(1, 5), std::nullopt},
      {"top object that is no dictionary", trailerNumber(1, 1), std::nullopt},
      {"table inside the header", trailerNumber(2, 3), std::nullopt},
      {"table inside the trailer", trailerNumber(2, trailer + 1), std::nullopt},
      {"table far past the end", trailerNumber(2, UINT64_MAX - 4), std::nullopt},
      {"object inside the header", changed(tableAt + 2 * 4, std::string("\x00\x02", 2)), std::nullopt},
      {"object inside the trailer", changed(tableAt + 2 * 4, std::string(1, '\0') + static_cast<char>(trailer)),
       std::nullopt},
      {"reference past the objects", changed(8 + 1 + 1, "\x09"), std::nullopt},
      {"dictionary longer than the file", changed(8, "\xDF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), std::nullopt},
      {"dictionary count that is no integer", changed(8, "\xDF\x20"), std::nullopt},
      {"text longer than the file", changed(tableAt - 19, "\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"),
       std::nullopt},
      {"cut before the trailer", good.substr(0, good.size() - 1), std::nullopt},
      {"the header alone", "bplist00", std::nullopt},
  });
}

TEST(BundleInfo, ReadsLargeBinaryFilesThatLibplistWrites) {
  // More than 255 objects take references of two bytes.
  plist_t root = plist_new_dict();
  for (int i = 0; i < 400; ++i) {
    std::string key = "Key" + std::to_string(i);
    plist_dict_set_item(root, key.c_str(), plist_new_string(("value " + std::to_string(i)).c_str()));
  }
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string("com.example.game"));
  std::string binary = written(root, true);
  ASSERT_GT(static_cast<unsigned char>(binary[binary.size() - 25]), 1) << "references of one byte";
  EXPECT_EQ(BundleInfo::identifierIn(binary), "com.example.game");
}

}  // namespace
}  // namespace kova
