#pragma once
// The SDK's body format for scrambled requests and replies.
//
// Request body, outside in: gzip; "x" + decimal numbers joined by "_" + "y"; each number the
// UTF-16 code of a Base64 character plus the code of key-table entry (i mod 64); Base64 of the
// compact JSON with CR LF after every 64 characters. A reply mirrors it, with Base64 without line
// breaks and gzip or zlib outside.
//
// The class operations use the key table of the SDK's settings; the overloads with a table are
// for the emulator and the codec tool, which read the same settings file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/protocol/SDKSettings.h"

namespace keltar {

class DecodeGzipBase64 {
 public:
  // Parameter dictionary -> request body bytes; nothing when the JSON cannot be written
  // (logged as "JSON序列化失败----%@") or compression fails.
  static std::optional<platform::Bytes> codingJSON(const platform::Value& params);
  // Reply body bytes -> dictionary or array; nothing when any layer fails.
  static std::optional<platform::Value> decodingJSON(const platform::Bytes& body);
  // The framed number list of a request (layer 2), not compressed.
  static std::optional<platform::Bytes> doConfuseWithParams(const platform::Value& params);
  // gzip bytes -> JSON, with no unscrambling and no Base64 step.
  static std::optional<platform::Value> hbx_decodingJSON(const platform::Bytes& gzipped);
  // The key table as 64 one-character texts (empty when the settings are missing).
  static std::vector<std::string> getArray();
  // A text's characters, each as a one-character text, in order.
  static std::vector<std::string> getArrayFromStr(std::string_view text);

  // --- With an explicit key table ---------------------------------------------------------
  static std::optional<platform::Bytes> codingJSON(const platform::Value& params, const KeyTable& table);
  static std::optional<platform::Value> decodingJSON(const platform::Bytes& body, const KeyTable& table);
  // The server side of the exchange: a reply body (Base64 without line breaks, gzip) and the
  // reading of a request body (the CR LF of its Base64 accepted).
  static std::optional<platform::Bytes> encodeReply(const platform::Value& reply, const KeyTable& table);
  static std::optional<platform::Value> decodeRequest(const platform::Bytes& body, const KeyTable& table);
};

}  // namespace keltar
