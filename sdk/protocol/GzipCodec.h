#pragma once
// The compression layer of the body format over zlib: gzip out, gzip or zlib in.
//
// Each thread keeps one deflate and one inflate stream and resets them between calls: setting up
// a fresh memLevel-9 deflate stream costs about three times the compression of a small body.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar {

class GzipCodec {
 public:
  // Decompressed bodies larger than this are refused, so a hostile body cannot exhaust memory.
  static constexpr std::size_t maxDecompressedSize = std::size_t{16} << 20;

  // A gzip stream (level Z_DEFAULT_COMPRESSION, method 8, window bits 31, memory level 9,
  // default strategy) of `input`; nothing for empty input or on any zlib error.
  static std::optional<platform::Bytes> compress(std::string_view input);

  // Inflates a gzip or zlib stream (the header decides) into `buffer`, which grows as needed and
  // is kept for the next call; the result views the decompressed bytes inside it. Empty input
  // gives an empty result. Nothing when the stream does not end cleanly or its output exceeds
  // maxDecompressedSize. Bytes after the end of the stream are ignored.
  static std::optional<std::string_view> decompress(std::string_view input, std::string& buffer);
};

}  // namespace keltar
