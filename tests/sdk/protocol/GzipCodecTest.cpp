#include "sdk/protocol/GzipCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/protocol/DecodeGzipBase64.h"

namespace keltar {
namespace {

using platform::Bytes;
using platform::Value;

// What zlib gives for the codec's parameters with a fresh stream.
Bytes referenceGzip(std::string_view input) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                          static_cast<int>(sizeof(z_stream))),
            Z_OK);
  Bytes out(deflateBound(&stream, input.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

Bytes zlibStream(std::string_view input) {
  uLongf size = compressBound(input.size());
  Bytes out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(input.data()),
                      input.size(), Z_BEST_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

std::optional<std::string> inflated(std::string_view body) {
  std::string buffer;
  auto text = GzipCodec::decompress(body, buffer);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

TEST(GzipCodecTest, CompressesAsAFreshStreamWithTheProtocolParametersWould) {
  const std::string inputs[] = {"x1_2_3y", std::string(100000, 'a'), "x", "中文 text 😀", "x1_2_3y"};
  for (const auto& input : inputs) {
    const auto body = GzipCodec::compress(input);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, referenceGzip(input)) << "a reused stream must give the same bytes";
    EXPECT_EQ(body->substr(0, 3), "\x1f\x8b\x08");
  }
  EXPECT_EQ(GzipCodec::compress(""), std::nullopt);
}

TEST(GzipCodecTest, DecompressesGzipAndZlibStreamsThatEndCleanly) {
  const std::string text = "x12_34_56y";
  const Bytes gzip = referenceGzip(text);
  const struct {
    const char* name;
    Bytes input;
    std::optional<std::string> expected;
  } cases[] = {
      {"gzip", gzip, text},
      {"zlib", zlibStream(text), text},
      {"bytes after the stream", gzip + "trailing", text},
      {"empty input", "", ""},
      {"a single byte", "\x78", std::nullopt},
      {"truncated", gzip.substr(0, gzip.size() - 1), std::nullopt},
      {"corrupt checksum", gzip.substr(0, gzip.size() - 8) + std::string(8, '\0'), std::nullopt},
      {"not compressed", text, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(inflated(c.input), c.expected) << c.name;
}

TEST(GzipCodecTest, DecompressedOutputIsCappedAtSixteenMebibytes) {
  const std::string atLimit = "[" + std::string(GzipCodec::maxDecompressedSize - 2, ' ') + "]";
  const auto fits = inflated(referenceGzip(atLimit));
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->size(), GzipCodec::maxDecompressedSize);

  const std::string beyond = atLimit + " ";
  EXPECT_EQ(inflated(referenceGzip(beyond)), std::nullopt);
  EXPECT_EQ(inflated(zlibStream(beyond)), std::nullopt);
  EXPECT_EQ(DecodeGzipBase64::hbx_decodingJSON(referenceGzip(beyond)), std::nullopt);
}

TEST(GzipCodecTest, ZlibRepliesAreAccepted) {
  KeyTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>('!' + i);
  const Value reply = {{"z", 1}, {"b", "成功"}};
  std::string buffer;
  const auto frame = GzipCodec::decompress(DecodeGzipBase64::encodeReply(reply, table).value_or(""), buffer);
  ASSERT_TRUE(frame);
  EXPECT_EQ(DecodeGzipBase64::decodingJSON(zlibStream(*frame), table), reply);
}

// Every thread has its own streams; bodies made on one thread are read on any other.
TEST(GzipCodecTest, ThreadsEncodeAndDecodeAtTheSameTime) {
  KeyTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>('~' - i);
  constexpr int kThreads = 4;
  constexpr int kRounds = 150;
  std::vector<Bytes> lastBodies(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const Value params = {{"t", t}, {"round", round}, {"text", std::string(static_cast<std::size_t>(round), 'q')}};
        const Bytes request = DecodeGzipBase64::codingJSON(params, table).value_or("");
        const Bytes reply = DecodeGzipBase64::encodeReply(params, table).value_or("");
        if (DecodeGzipBase64::decodeRequest(request, table) != params) ++failures[t];
        if (DecodeGzipBase64::decodingJSON(reply, table) != params) ++failures[t];
        lastBodies[t] = reply;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << t;
    const Value expected = {{"t", t}, {"round", kRounds - 1}, {"text", std::string(kRounds - 1, 'q')}};
    EXPECT_EQ(DecodeGzipBase64::decodingJSON(lastBodies[t], table), expected) << t;
  }
}

}  // namespace
}  // namespace keltar
