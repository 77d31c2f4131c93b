/*
 * Checks the HTTP value helpers without a network: form encoding, header lookup and the media type
 * taken from Content-Type.
 */
#include "platform/net/HttpTypes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HttpTypesTest, FormEncodeKeepsOrderAndEscapesAllButUnreserved) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    std::string expected;
  };
  // A space becomes + while a literal + becomes %2B, and other text is escaped byte by byte from
  // its UTF-8 form, so 名 gives the three escapes %E5%90%8D.
  const Case cases[] = {
      {{}, ""},
      {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
      {{{"q", "a b+c"}}, "q=a+b%2Bc"},
      {{{"k", "-._~AZaz09"}}, "k=-._~AZaz09"},
      {{{"k", "&=?/#%"}}, "k=%26%3D%3F%2F%23%25"},
      {{{"名", "值"}}, "%E5%90%8D=%E5%80%BC"},
      {{{"empty", ""}}, "empty="},
  };
  for (const auto& c : cases) EXPECT_EQ(formEncode(c.params), c.expected);
}

TEST(HttpTypesTest, HeaderLookupIgnoresCaseAndTakesTheFirst) {
  HttpResponse response;
  response.headers = {{"X-One", "1"}, {"x-one", "2"}, {"Content-Type", " Text/HTML ; charset=UTF-8"}};
  EXPECT_EQ(response.header("x-ONE"), "1");
  EXPECT_EQ(response.header("missing"), std::nullopt);
  // The value is cut at the semicolon, trimmed and put in lower case.
  EXPECT_EQ(response.mimeType(), "text/html");
}

TEST(HttpTypesTest, MimeTypeIsNothingWithoutAContentType) {
  HttpResponse response;
  EXPECT_EQ(response.mimeType(), std::nullopt);
  response.headers = {{"Content-Type", " ; charset=utf-8"}};
  // With nothing but a space before the semicolon there is no type to report.
  EXPECT_EQ(response.mimeType(), std::nullopt);
  response.headers = {{"content-type", "application/json"}};
  EXPECT_EQ(response.mimeType(), "application/json");
}

}  // namespace
}  // namespace platform
