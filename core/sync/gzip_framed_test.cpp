/*
 * Checks the compressor and the checksum against zlib itself and against fixed values. Each body
 * is framed, the member is cut into its ten-byte header, raw stream and eight-byte trailer, and
 * each part is verified on its own; zlib's gzip reader then reads the whole member. The trailer
 * check leans on the checksum function, which has its own test with known results.
 */
#include "core/sync/gzip_framed.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kova {
namespace {

// The cast to unsigned char keeps bytes from 0x80 up from sign-extending into the higher bits. The
// bytes 26 39 F4 CB give 0xCBF43926, built from the last one down.
uint32_t littleEndianAt(const std::string& bytes, std::size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Inflates with zlib: window bits -15 reads a raw DEFLATE stream, 31 a whole gzip member
// (checking its CRC and length). None when the stream is not complete and valid.
std::optional<std::string> inflateWith(const std::string& input, int windowBits) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  int result = Z_OK;
  // A truncated stream ends the loop too: once inflate can make no progress it returns
  // Z_BUF_ERROR, not Z_OK.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  // Left-over input means bytes after the end of the stream, which counts as a failure.
  bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

TEST(Crc32, GivesTheStandardCheckValues) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32(std::string(1, '\0')), 0xD202EF8Du);
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(GzipFramed, MakesAMemberThatInflatesToTheBody) {
  // The fixed seed repeats the same noise on every run; such bytes hardly compress, unlike the
  // repetitive document below.
  std::mt19937 random(29);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string document = "{\"version\":3,\"days\":{";
  for (int i = 0; i < 5000; ++i) document += "\"2026-01-" + std::to_string(i % 28 + 10) + "\":{\"steps\":" + std::to_string(i) + "},";
  document += "\"end\":{}}}";
  const std::vector<std::string> bodies = {"", "{}", std::string("a\0b\0", 4), document, noise};

  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.size());
    std::optional<std::string> member = gzipFramed(body);
    ASSERT_TRUE(member);
    ASSERT_GE(member->size(), 18u);
    const unsigned char header[10] = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0x03};
    EXPECT_EQ(member->substr(0, 10), std::string(reinterpret_cast<const char*>(header), 10));

    std::string deflated = member->substr(10, member->size() - 18);
    EXPECT_EQ(inflateWith(deflated, -15), body);  // a raw DEFLATE stream, no zlib framing
    EXPECT_EQ(littleEndianAt(*member, member->size() - 8), crc32(body));
    EXPECT_EQ(littleEndianAt(*member, member->size() - 4), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(inflateWith(*member, 15 + 16), body);  // zlib's own gzip reader agrees
  }
  EXPECT_LT(gzipFramed(document)->size(), document.size() / 4);
}

}  // namespace
}  // namespace kova
