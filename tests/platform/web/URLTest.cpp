/*
 * Checks the two ways to get a URL, and the decoding of percent sequences. parse is strict and
 * refuses what is not already a well-formed absolute address, while resolve takes a link as
 * written in a page, repairs it and combines it with the page's own address. All three tests run
 * through tables of input and expected output.
 */
#include "platform/web/URL.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(URL, ParsesOnlyWhatAUrlMayHold) {
  // The scheme is turned to lower case and an empty http path becomes "/", while the host keeps
  // its letters as written. Spaces, bytes outside ASCII, incomplete percent sequences and a
  // missing or badly formed scheme give no URL.
  struct Case {
    const char* text;
    const char* absolute;  // null: no URL
  } cases[] = {
      {"http://127.0.0.1:8420/appview/Test/schemes", "http://127.0.0.1:8420/appview/Test/schemes"},
      {"HTTPS://Example.com", "https://Example.com/"},
      {"keltarcopy://?KELTAR2026", "keltarcopy://?KELTAR2026"},
      {"mqqapi://card/show_pslcard?src_type=internal&uin=10000",
       "mqqapi://card/show_pslcard?src_type=internal&uin=10000"},
      {"about:blank", "about:blank"},
      {"keltarcopy://?%E5%AE%A2%E6%9C%8D", "keltarcopy://?%E5%AE%A2%E6%9C%8D"},
      {"http://a/b c", nullptr},
      {"http://a/客服", nullptr},
      {"http://a/%zz", nullptr},
      {"http://a/%4", nullptr},
      {"/relative/path", nullptr},
      {"1http://a", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto url = URL::parse(c.text);
    if (!c.absolute) {
      EXPECT_FALSE(url) << c.text;
      continue;
    }
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->absoluteString(), c.absolute);
  }
  // The host comes without the user name and the port.
  EXPECT_EQ(URL::parse("http://user@host.example:81/x")->host(), "host.example");
}

TEST(URL, ResolvesLinksAgainstThePageAsABrowserDoes) {
  auto base = URL::parse("http://h:1/appview/News/show?id=1#top");
  ASSERT_TRUE(base);
  // Relative paths start from /appview/News/. Climbing three levels from there runs out after two,
  // so "../../../x" stops at the root. An empty link gives the page without its fragment. Blanks
  // around a link and a tab inside it are dropped, while other characters parse would refuse are
  // encoded, such as a lone "%" as "%25".
  struct Case {
    const char* reference;
    const char* absolute;
  } cases[] = {
      {"show?id=2", "http://h:1/appview/News/show?id=2"},
      {"/sdkapicoupon/Agreement/xieyi", "http://h:1/sdkapicoupon/Agreement/xieyi"},
      {"../User/sdkuser", "http://h:1/appview/User/sdkuser"},
      {"../../../x", "http://h:1/x"},
      {"./", "http://h:1/appview/News/"},
      {"?id=3", "http://h:1/appview/News/show?id=3"},
      {"#part", "http://h:1/appview/News/show?id=1#part"},
      {"", "http://h:1/appview/News/show?id=1"},
      {"//other/y", "http://other/y"},
      {"  weixin://dl/chat \n", "weixin://dl/chat"},
      {"MQQ://im/chat", "mqq://im/chat"},
      {"keltarcopy://?客服 QQ", "keltarcopy://?%E5%AE%A2%E6%9C%8D%20QQ"},
      {"a\tb", "http://h:1/appview/News/ab"},
      {"100%", "http://h:1/appview/News/100%25"},
  };
  for (const auto& c : cases) {
    auto url = base->resolve(c.reference);
    ASSERT_TRUE(url) << c.reference;
    EXPECT_EQ(url->absoluteString(), c.absolute) << c.reference;
  }
}

TEST(URL, RemovesPercentEncodingOnlyFromWellFormedUtf8) {
  // Decoding succeeds as a whole or not at all. "%E5%AE" holds two bytes of a three byte
  // character, and FF never occurs in UTF-8, so both fail.
  struct Case {
    const char* text;
    const char* decoded;  // null: fails
  } cases[] = {
      {"keltarcopy://?%E5%AE%A2%E6%9C%8DQQ%E7%BE%A4", "keltarcopy://?客服QQ群"},
      {"plain", "plain"},
      {"a%2Fb%2fc", "a/b/c"},
      {"%", nullptr},
      {"%G1", nullptr},
      {"%E5%AE", nullptr},  // a cut UTF-8 sequence
      {"%FF", nullptr},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto decoded = removingPercentEncoding(c.text);
    // Comparing with an optional keeps an empty result apart from a failure: the empty input has
    // to succeed.
    if (c.decoded) EXPECT_EQ(decoded, std::optional<std::string>(c.decoded)) << c.text;
    else EXPECT_FALSE(decoded) << c.text;
  }
}

}  // namespace
}  // namespace platform
