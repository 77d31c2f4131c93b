#include "sdk/protocol/GzipCodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace keltar {
namespace {

constexpr int kGzipWindowBits = 31;       // 15, plus 16 for a gzip header
constexpr int kAutoDetectWindowBits = 47; // 15, plus 32 for a zlib or gzip header
constexpr int kMemLevel = 9;
constexpr std::size_t kFirstOutputSize = 4096;

// One stream per thread, set up on first use and reset before each later use.
struct DeflateStream {
  z_stream stream{};
  bool ready = false;

  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;
  DeflateStream() = default;
  ~DeflateStream() {
    if (ready) deflateEnd(&stream);
  }

  z_stream* acquire() {
    if (ready && deflateReset(&stream) == Z_OK) return &stream;
    if (ready) deflateEnd(&stream);
    stream = z_stream{};
    ready = deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel,
                          Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
    return ready ? &stream : nullptr;
  }
};

struct InflateStream {
  z_stream stream{};
  bool ready = false;

  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  InflateStream() = default;
  ~InflateStream() {
    if (ready) inflateEnd(&stream);
  }

  z_stream* acquire() {
    if (ready && inflateReset(&stream) == Z_OK) return &stream;
    if (ready) inflateEnd(&stream);
    stream = z_stream{};
    ready = inflateInit2_(&stream, kAutoDetectWindowBits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
    return ready ? &stream : nullptr;
  }
};

thread_local DeflateStream deflater;
thread_local InflateStream inflater;

Bytef* bytesOf(std::string_view input) {
  // zlib reads through a non-const pointer but never writes the input.
  return reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
}

// Makes room for more output: doubling, up to one byte beyond the limit so that an overlong
// stream is noticed. False when the buffer is already that large.
bool grow(std::string& buffer, std::size_t inputSize) {
  constexpr std::size_t ceiling = GzipCodec::maxDecompressedSize + 1;
  if (buffer.size() >= ceiling) return false;
  const std::size_t wanted = buffer.empty() ? std::max(kFirstOutputSize, inputSize * 4) : buffer.size() * 2;
  buffer.resize(std::min(std::max(wanted, buffer.size() + 1), ceiling));
  return true;
}

}  // namespace

std::optional<platform::Bytes> GzipCodec::compress(std::string_view input) {
  if (input.empty() || input.size() > UINT_MAX / 2) return std::nullopt;
  z_stream* stream = deflater.acquire();
  if (!stream) return std::nullopt;
  platform::Bytes output(deflateBound(stream, static_cast<uLong>(input.size())), '\0');
  stream->next_in = bytesOf(input);
  stream->avail_in = static_cast<uInt>(input.size());
  stream->next_out = reinterpret_cast<Bytef*>(output.data());
  stream->avail_out = static_cast<uInt>(output.size());
  if (deflate(stream, Z_FINISH) != Z_STREAM_END) return std::nullopt;
  output.erase(output.size() - stream->avail_out);  // the unused tail
  return output;
}

std::optional<std::string_view> GzipCodec::decompress(std::string_view input, std::string& buffer) {
  if (input.empty()) return std::string_view();
  if (input.size() > UINT_MAX) return std::nullopt;
  z_stream* stream = inflater.acquire();
  if (!stream) return std::nullopt;
  stream->next_in = bytesOf(input);
  stream->avail_in = static_cast<uInt>(input.size());
  std::size_t produced = 0;
  while (true) {
    if (produced == buffer.size() && !grow(buffer, input.size())) return std::nullopt;
    const std::size_t room = std::min<std::size_t>(buffer.size() - produced, UINT_MAX);
    stream->next_out = reinterpret_cast<Bytef*>(buffer.data() + produced);
    stream->avail_out = static_cast<uInt>(room);
    // Z_FINISH spares the sliding window when the output fits; when it does not, inflate asks
    // for room (Z_BUF_ERROR) and continues after the buffer grows.
    const int status = inflate(stream, Z_FINISH);
    produced += room - stream->avail_out;
    if (status == Z_STREAM_END) {
      if (produced > maxDecompressedSize) return std::nullopt;
      return std::string_view(buffer.data(), produced);
    }
    // Z_BUF_ERROR with room left means the input ran out before the stream ended.
    const bool needsRoom = status == Z_BUF_ERROR && stream->avail_out == 0;
    if (status != Z_OK && !needsRoom) return std::nullopt;
  }
}

}  // namespace keltar
