// Arbitrary bytes as bodies for the codec's readers: they must never crash, hang or exhaust
// memory. The first byte chooses how the rest is fed: as a reply body (the compressed layer), as
// the text inside a reply (compressed here first, so the inner layers are explored), or as a
// request body and as plain gzip. A decoded reply that can be encoded again (a number read as
// infinity cannot) must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Log.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/GzipCodec.h"
#include "sdk/protocol/SDKSettings.h"

namespace {

using keltar::DecodeGzipBase64;

// A fixed table of the fuzzer's own, so that the seeds stay valid whatever the settings file holds.
constexpr std::string_view kKeys = "Fz0!qM;8xR~a^Kd2Lw+Tn#Jc6Ps{Vh9Ob&Yg]Ue4Ni|Xk1Cm%Ql@Hr7Gf=Ij*SvB";
static_assert(kKeys.size() == 64);

bool setUp() {
  platform::setLogToStderr(false);
  keltar::SettingsValues values;
  values.apiBaseURL = "http://127.0.0.1:1/sdkapicoupon/";
  values.userPageURL = "http://127.0.0.1:1/appview/User/sdkuser";
  values.forgotPageURL = "http://127.0.0.1:1/appview/User/forgetpwd";
  values.webSignKey = "123456789";
  for (std::size_t i = 0; i < values.bodyKeyTable.size(); ++i) values.bodyKeyTable[i] = static_cast<std::uint8_t>(kKeys[i]);
  keltar::SDKSettings::shared().setValues(values);
  return true;
}

void checkRoundTrip(const platform::Value& reply) {
  const keltar::KeyTable& table = keltar::SDKSettings::shared().values()->bodyKeyTable;
  const auto body = DecodeGzipBase64::encodeReply(reply, table);
  if (body && DecodeGzipBase64::decodingJSON(*body) != reply) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = setUp();
  if (!ready || size == 0) return 0;
  const platform::Bytes rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const keltar::KeyTable& table = keltar::SDKSettings::shared().values()->bodyKeyTable;
  switch (data[0] % 3) {
    case 0:
      if (const auto reply = DecodeGzipBase64::decodingJSON(rest)) checkRoundTrip(*reply);
      break;
    case 1:
      if (const auto body = keltar::GzipCodec::compress(rest)) {
        if (const auto reply = DecodeGzipBase64::decodingJSON(*body)) checkRoundTrip(*reply);
      }
      break;
    default:
      DecodeGzipBase64::decodeRequest(rest, table);
      DecodeGzipBase64::hbx_decodingJSON(rest);
      break;
  }
  return 0;
}
