#pragma once
// MD5 and the sign that the server and the SDK's web pages check: the MD5 of
// "username=<user>&appkey=<key>&logintime=<time>" over the raw values.
#include <string>
#include <string_view>

namespace keltar {

// The MD5 digest of the text's bytes up to the first zero byte, as 32 lower-case hex digits.
std::string md5String(std::string_view text);
// The first `length` bytes, two lower-case hex digits each; empty for a length of 0 or less
// (or no buffer).
std::string stringFromBytes(const unsigned char* bytes, long length);

// md5String of "username=<user>&appkey=<appkey>&logintime=<time>".
std::string loginSign(std::string_view user, std::string_view appkey, std::string_view time);
// True when `sign` is loginSign(user, appkey, time).
bool isSignWithUserName(std::string_view sign, std::string_view user, std::string_view appkey,
                        std::string_view time);

}  // namespace keltar
