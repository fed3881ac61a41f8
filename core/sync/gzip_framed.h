// The gzip member (RFC 1952) in which the sync server receives an upload: a fixed ten-byte
// header (ID1 0x1F, ID2 0x8B, CM 8 for deflate, no flags, no modification time, XFL 0, OS 3 for
// Unix), the raw DEFLATE stream of the body (RFC 1951, without zlib's own header and trailer),
// then the CRC-32 of the body and its length modulo 2^32, both little-endian. Any standard gzip
// reader inflates it to the body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// The gzip member of the bytes; none when they cannot be compressed (the caller then sends
// them as they are).
std::optional<std::string> gzipFramed(std::string_view body);

// The CRC-32 of gzip and zlib (ISO-HDLC: reflected polynomial 0xEDB88320, start 0xFFFFFFFF,
// the result inverted) of the bytes.
uint32_t crc32(std::string_view bytes);

}  // namespace kova
