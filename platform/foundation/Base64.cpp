/*
 * Converts between bytes and Base64 text in groups of three bytes and four characters. Encoding
 * packs each group into 24 bits and cuts them into 6-bit indexes. Decoding maps characters through
 * a table built at compile time, runs a quick loop over the groups before the last, and leaves
 * padding to decodeLastGroup. The decode that returns a string wraps the one that fills a caller's
 * buffer.
 */
#include "platform/foundation/Base64.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;
constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kPad = -2;

// Both markers are negative, so a sign test tells them from the values 0 to 63.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  table['='] = kPad;
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = makeDecodeTable();

// Writes `characters` alphabet characters from the top bits down, then "=" up to four.
void appendGroup(std::string& out, std::uint32_t group, int characters) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(i < characters ? kAlphabet[(group >> (18 - 6 * i)) & 0x3F] : '=');
  }
}

void writeGroup(std::uint32_t group, char* out) {
  out[0] = static_cast<char>(group >> 16);
  out[1] = static_cast<char>((group >> 8) & 0xFF);
  out[2] = static_cast<char>(group & 0xFF);
}

// Decodes the last group of four characters, which may end in padding, into `out`. Gives the
// number of bytes written, 0 for a malformed group.
int decodeLastGroup(const char* in, char* out) {
  std::int8_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = kDecode[static_cast<unsigned char>(in[i])];
  int data = 4;
  // Counts the characters that carry data: "TQ==" has 2, "TWE=" has 3. In "TQ=A" the last is no
  // padding, so all four are checked and the "=" fails.
  if (v[3] == kPad) data = v[2] == kPad ? 2 : 3;
  for (int i = 0; i < data; ++i) {
    if (v[i] < 0) return 0;
  }
  // Three bytes are stored even when fewer count; the buffer has three for each group. "TQ=="
  // gives 0x4D0000, of which one byte, "M", is reported.
  writeGroup((std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) | (std::uint32_t(data > 2 ? v[2] : 0) << 6) |
                 std::uint32_t(data > 3 ? v[3] : 0),
             out);
  return data - 1;
}

std::string withoutLineBreaks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') kept.push_back(c);
  }
  return kept;
}

}  // namespace

std::string Base64::encode(std::string_view bytes, Lines lines) {
  const std::size_t characters = (bytes.size() + 2) / 3 * 4;
  std::string out;
  out.reserve(characters + characters / kLineLength * 2);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // 48 bytes fill a line of 64 characters. The break is written before the next group, so 48
    // bytes get none and 49 get one.
    if (lines == Lines::crlfEvery64 && i > 0 && i % (kLineLength / 4 * 3) == 0) out.append("\r\n");
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = std::uint32_t(in[i]) << 16;
    if (left > 1) group |= std::uint32_t(in[i + 1]) << 8;
    if (left > 2) group |= in[i + 2];
    // One leftover byte needs 2 characters, two need 3; the unset low bits of the group are zero.
    appendGroup(out, group, left > 2 ? 4 : static_cast<int>(left) + 1);
  }
  return out;
}

std::optional<std::string> Base64::decode(std::string_view text, bool skipLineBreaks) {
  std::string out;
  const auto decoded = decode(text, skipLineBreaks, out);
  if (!decoded) return std::nullopt;
  // The buffer was sized for full groups, so the one or two bytes that padding stands for are cut
  // off here.
  out.resize(decoded->size());
  return out;
}

std::optional<std::string_view> Base64::decode(std::string_view text, bool skipLineBreaks, std::string& buffer) {
  std::string kept;
  if (skipLineBreaks) {
    kept = withoutLineBreaks(text);
    text = kept;
  }
  if (text.size() % 4 != 0) return std::nullopt;
  // The buffer grows but is not shrunk, so the returned view, not the buffer's size, tells the
  // length.
  if (buffer.size() < text.size() / 4 * 3) buffer.resize(text.size() / 4 * 3);
  char* const out = buffer.data();
  std::size_t written = 0;
  // The loop stops one group short: of 8 characters it takes 4. Empty text skips both steps and
  // decodes to an empty view.
  std::size_t i = 0;
  // Every group but the last holds four alphabet characters: one test covers all four (an
  // invalid character and padding both have the sign bit).
  for (; i + 4 < text.size(); i += 4, written += 3) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data() + i);
    const std::int8_t v0 = kDecode[in[0]], v1 = kDecode[in[1]], v2 = kDecode[in[2]], v3 = kDecode[in[3]];
    if ((v0 | v1 | v2 | v3) < 0) return std::nullopt;
    writeGroup((std::uint32_t(v0) << 18) | (std::uint32_t(v1) << 12) | (std::uint32_t(v2) << 6) | std::uint32_t(v3),
               out + written);
  }
  if (i < text.size()) {
    const int bytes = decodeLastGroup(text.data() + i, out + written);
    if (bytes == 0) return std::nullopt;
    written += static_cast<std::size_t>(bytes);
  }
  return std::string_view(out, written);
}

}  // namespace platform
