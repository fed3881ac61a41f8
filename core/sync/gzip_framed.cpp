/*
 * Wraps a byte string in a gzip member: the body is deflated in memory, then header, raw stream,
 * CRC-32 and length are joined in that order. Bodies longer than zlib's uInt can count are fed to
 * it in pieces, both for compressing and for the checksum. A zlib failure surfaces as an empty
 * optional, which is passed on to the caller.
 */
#include "core/sync/gzip_framed.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace kova {
namespace {

// Lowest byte first, whatever the machine's own byte order: 0xCBF43926 is appended as 26 39 F4 CB.
void appendLittleEndian(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// zlib counts in uInt; a body beyond that goes in in pieces.
constexpr std::size_t largestPiece = std::numeric_limits<uInt>::max();

// The raw DEFLATE stream of the body (negative window bits: no zlib header or trailer).
std::optional<std::string> deflateRaw(std::string_view body) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(deflateBound(&stream, body.size()), '\0');
  std::size_t given = 0;
  int result = Z_OK;
  do {
    if (stream.avail_in == 0 && given < body.size()) {
      std::size_t piece = std::min(largestPiece, body.size() - given);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + given));
      stream.avail_in = static_cast<uInt>(piece);
      given += piece;
    }
    // Room is always left, so deflate can always make progress.
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    // Set anew each round, since growing the string may move its buffer.
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(std::min(largestPiece, out.size() - stream.total_out));
    // Z_FINISH may be passed only once the last piece is handed over; an empty body gets it on the
    // first round.
    result = deflate(&stream, given == body.size() ? Z_FINISH : Z_NO_FLUSH);
  } while (result == Z_OK);
  std::size_t written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace

uint32_t crc32(std::string_view bytes) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    std::size_t piece = std::min(largestPiece, bytes.size());
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
    bytes.remove_prefix(piece);
  }
  return static_cast<uint32_t>(crc);
}

std::optional<std::string> gzipFramed(std::string_view body) {
  std::optional<std::string> deflated = deflateRaw(body);
  if (!deflated) return std::nullopt;
  static constexpr char header[10] = {0x1F, static_cast<char>(0x8B), 0x08, 0, 0, 0, 0, 0, 0, 0x03};
  // The length is given because the header contains zero bytes, at which a plain C string would
  // end.
  std::string member(header, sizeof header);
  member.reserve(sizeof header + deflated->size() + 8);
  member += *deflated;
  appendLittleEndian(member, crc32(body));
  appendLittleEndian(member, static_cast<uint32_t>(body.size() & 0xFFFFFFFFu));
  return member;
}

}  // namespace kova
