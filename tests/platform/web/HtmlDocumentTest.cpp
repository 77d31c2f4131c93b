/*
 * Parses HTML text and checks the title, the links, the visible text and the base address that
 * come out. The first test takes a full page and ties each link to its place in the text; the
 * second feeds broken markup, which still has to give a document and never an error.
 */
#include "platform/web/HtmlDocument.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HtmlDocument, ReadsTitleLinksAndVisibleText) {
  // Holds decoys on purpose: the links inside the script and the comment must not count, and the
  // anchor without href is no link although its text stays visible.
  auto doc = HtmlDocument::parse(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>\n  链接 &amp; 测试\n</title>"
      "<style>a { color: red }</style><script>if (a < b) document.write('<a href=x>no</a>')</script></head>"
      "<body><!-- <a href=\"hidden\">hidden</a> --><h1>链接测试</h1><p>说明 &lt;文字&gt;&#x4E2D;&#25991;</p>"
      "<ul><li><a href=\"mqqapi://card/show_pslcard?src_type=internal&amp;uin=10000\">QQ 客服（mqqapi）</a></li>"
      "<li><A HREF='keltarcopy://?KELTAR2026' target=_blank>复制<b>礼包码</b>\n KELTAR2026</a></li>"
      "<li><a href=/plain>unquoted</a><a name=\"anchor\">no href</a></li></ul></body></html>");
  EXPECT_EQ(doc.title, "链接 & 测试");
  ASSERT_EQ(doc.links.size(), 3u);
  EXPECT_EQ(doc.links[0].href, "mqqapi://card/show_pslcard?src_type=internal&uin=10000");
  EXPECT_EQ(doc.links[0].text, "QQ 客服（mqqapi）");
  EXPECT_EQ(doc.links[1].text, "复制礼包码 KELTAR2026");
  EXPECT_EQ(doc.links[1].target, "_blank");
  EXPECT_EQ(doc.links[2].href, "/plain");
  // Start and end are offsets into the document's text, with the end not included, so cutting
  // there gives back the link's own text.
  for (const WebLink& link : doc.links) {
    EXPECT_EQ(doc.text.substr(link.textStart, link.textEnd - link.textStart), link.text);
  }
  // Blocks and list items start a new line, inline tags such as b add nothing, and a line break in
  // the source counts as a space.
  EXPECT_EQ(doc.text, "链接测试\n说明 <文字>中文\nQQ 客服（mqqapi）\n复制礼包码 KELTAR2026\nunquotedno href");
}

TEST(HtmlDocument, ToleratesBrokenMarkup) {
  // A link left open ends where the next one starts, and the first title wins. Entities that
  // cannot be read stay as written, while a number beyond Unicode and a stray byte turn into
  // U+FFFD, the bytes EF BF BD. An unclosed quote or comment swallows the rest.
  struct Case {
    const char* html;
    const char* title;
    std::size_t links;
    const char* text;
  } cases[] = {
      {"", "", 0, ""},
      {"<title>unterminated", "unterminated", 0, ""},
      {"<a href=\"x\">open link", "", 1, "open link"},
      {"<a href=\"a\">one<a href=\"b\">two</a>", "", 2, "onetwo"},
      {"1 < 2 &bogus; &#xZZ; &#99999999;", "", 0, "1 < 2 &bogus; &#xZZ; \xEF\xBF\xBD"},
      {"<p attr=\"never closed>text", "", 0, ""},
      {"<title>a</title><title>b</title>", "a", 0, ""},
      {"bad \xff byte", "", 0, "bad \xEF\xBF\xBD byte"},
      {"<base href=\"http://other/\"><!-- never closed", "", 0, ""},
  };
  for (const auto& c : cases) {
    auto doc = HtmlDocument::parse(c.html);
    EXPECT_EQ(doc.title, c.title) << c.html;
    EXPECT_EQ(doc.links.size(), c.links) << c.html;
    EXPECT_EQ(doc.text, c.text) << c.html;
  }
  EXPECT_EQ(HtmlDocument::parse("<base href=\"http://other/\">").baseHref, "http://other/");
}

}  // namespace
}  // namespace platform
