#include "sdk/protocol/Signing.h"

#include <openssl/evp.h>

#include <cstdio>

namespace keltar {

std::string stringFromBytes(const unsigned char* bytes, long length) {
  std::string hex;
  if (!bytes) return hex;
  for (long i = 0; i < length; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

std::string md5String(std::string_view text) {
  const std::string_view hashed = text.substr(0, text.find('\0'));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(hashed.data(), hashed.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  return stringFromBytes(digest, static_cast<long>(length));
}

std::string loginSign(std::string_view user, std::string_view appkey, std::string_view time) {
  return md5String("username=" + std::string(user) + "&appkey=" + std::string(appkey) + "&logintime=" +
                   std::string(time));
}

bool isSignWithUserName(std::string_view sign, std::string_view user, std::string_view appkey,
                        std::string_view time) {
  return sign == loginSign(user, appkey, time);
}

}  // namespace keltar
