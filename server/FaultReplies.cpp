#include "server/FaultReplies.h"

#include "sdk/protocol/DecodeGzipBase64.h"

namespace keltar::devserver {

std::string undecodableBody() {
  return "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>\n";
}

std::string truncatedBody(const std::string& body) { return body.substr(0, body.size() / 2); }

std::optional<std::string> wrongKeyBody(const std::string& body, const KeyTable& table) {
  std::optional<platform::Value> reply = DecodeGzipBase64::decodingJSON(body, table);
  if (!reply) return std::nullopt;
  KeyTable other = table;
  for (std::uint16_t& code : other) ++code;
  return DecodeGzipBase64::encodeReply(*reply, other);
}

}  // namespace keltar::devserver
