#include "sdk/protocol/DecodeGzipBase64.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "sdk/protocol/BodyFrame.h"
#include "sdk/protocol/GzipCodec.h"

namespace keltar {
namespace {

using platform::Bytes;
using platform::Value;

// Nothing the codec calls throws but an allocation; that too ends as "nothing", not an exception.
template <class F>
auto guarded(F&& f) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    return {};
  }
}

void logJsonFailure(const std::string& description) { platform::log("JSON序列化失败----" + description); }

std::optional<std::string> jsonText(const Value& params) {
  std::string error;
  auto json = platform::writeJson(params, &error);
  if (!json) logJsonFailure(error);
  return json;
}

std::optional<Value> parsed(std::string_view json) {
  std::string error;
  auto value = platform::parseJson(json, &error);
  if (!value) logJsonFailure(error);
  return value;
}

// Each layer of a decoding writes into a buffer kept per thread, so a body costs no allocation
// but the value's own; what a layer gives views its buffer until the thread's next decoding. A
// buffer grown past this by one large body is released before the next use.
constexpr std::size_t kRetainedBufferSize = std::size_t{1} << 20;

std::string& reused(std::string& buffer) {
  if (buffer.size() > kRetainedBufferSize) {
    buffer.clear();
    buffer.shrink_to_fit();
  }
  return buffer;
}

std::optional<std::string_view> inflated(const Bytes& body) {
  thread_local std::string buffer;
  return GzipCodec::decompress(body, reused(buffer));
}

// Frames are ASCII; only a text with other bytes needs the full check.
bool isUtf8(std::string_view text) {
  unsigned char high = 0;
  for (char c : text) high |= static_cast<unsigned char>(c);
  return high < 0x80 || platform::isValidUtf8(text);
}

// Reply and request bodies share every layer but the line breaks of the Base64 text.
std::optional<Value> decodeBody(const Bytes& body, const KeyTable& table, bool lineBreaks) {
  return guarded([&]() -> std::optional<Value> {
    const auto text = inflated(body);
    if (!text || text->empty() || !isUtf8(*text)) return std::nullopt;
    thread_local std::string unframed;
    const auto base64 = BodyFrame::unframe(*text, table, reused(unframed));
    if (!base64) return std::nullopt;
    thread_local std::string decoded;
    const auto json = platform::Base64::decode(*base64, lineBreaks, reused(decoded));
    if (!json) return std::nullopt;
    return parsed(*json);
  });
}

std::optional<std::string> framed(const Value& params, const KeyTable& table, platform::Base64::Lines lines) {
  return guarded([&]() -> std::optional<std::string> {
    const auto json = jsonText(params);
    if (!json) return std::nullopt;
    return BodyFrame::frame(platform::Base64::encode(*json, lines), table);
  });
}

std::optional<Bytes> encodeBody(const Value& params, const KeyTable& table, platform::Base64::Lines lines) {
  const auto text = framed(params, table, lines);
  if (!text) return std::nullopt;
  return guarded([&] { return GzipCodec::compress(*text); });
}

// Byte length of the UTF-8 sequence a lead byte announces (1 for a byte that leads none).
std::size_t utf8SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xF0) return 4;
  if (byte >= 0xE0) return 3;
  if (byte >= 0xC0) return 2;
  return 1;
}

const KeyTable* settingsTable() {
  const SettingsValues* settings = SDKSettings::shared().values();
  return settings ? &settings->bodyKeyTable : nullptr;
}

}  // namespace

std::optional<Bytes> DecodeGzipBase64::codingJSON(const Value& params) {
  const KeyTable* table = settingsTable();
  if (!table) return std::nullopt;
  return codingJSON(params, *table);
}

std::optional<Value> DecodeGzipBase64::decodingJSON(const Bytes& body) {
  const KeyTable* table = settingsTable();
  if (!table) return std::nullopt;
  return decodingJSON(body, *table);
}

std::optional<Bytes> DecodeGzipBase64::doConfuseWithParams(const Value& params) {
  const KeyTable* table = settingsTable();
  if (!table) return std::nullopt;
  return framed(params, *table, platform::Base64::Lines::crlfEvery64);
}

std::optional<Value> DecodeGzipBase64::hbx_decodingJSON(const Bytes& gzipped) {
  return guarded([&]() -> std::optional<Value> {
    const auto text = inflated(gzipped);
    if (!text) return std::nullopt;
    return parsed(*text);
  });
}

std::vector<std::string> DecodeGzipBase64::getArray() {
  const KeyTable* table = settingsTable();
  if (!table) return {};
  return guarded([&] {
    std::vector<std::string> keys;
    keys.reserve(table->size());
    for (std::uint16_t code : *table) keys.emplace_back(1, static_cast<char>(code));
    return keys;
  });
}

// Characters are UTF-16 units, except that a pair of surrogates stays one text (a lone surrogate
// has no UTF-8 form). A byte that does not start a valid sequence is a text of its own.
std::vector<std::string> DecodeGzipBase64::getArrayFromStr(std::string_view text) {
  return guarded([&] {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = utf8SequenceLength(text[i]);
      if (i + length > text.size() || !platform::isValidUtf8(text.substr(i, length))) length = 1;
      characters.emplace_back(text.substr(i, length));
      i += length;
    }
    return characters;
  });
}

std::optional<Bytes> DecodeGzipBase64::codingJSON(const Value& params, const KeyTable& table) {
  return encodeBody(params, table, platform::Base64::Lines::crlfEvery64);
}

std::optional<Value> DecodeGzipBase64::decodingJSON(const Bytes& body, const KeyTable& table) {
  return decodeBody(body, table, false);
}

std::optional<Bytes> DecodeGzipBase64::encodeReply(const Value& reply, const KeyTable& table) {
  return encodeBody(reply, table, platform::Base64::Lines::unbroken);
}

std::optional<Value> DecodeGzipBase64::decodeRequest(const Bytes& body, const KeyTable& table) {
  return decodeBody(body, table, true);
}

}  // namespace keltar
