/*
 * Feeds HTML strings to the parser and compares the title, links, visible text, base address and
 * forms it extracts. The inputs range from a well-formed page through broken markup to references
 * and nesting that need mending. No test shares state with another, so each can be read and
 * changed alone.
 */
#include "platform/web/HtmlDocument.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HtmlDocument, ReadsTitleLinksAndVisibleText) {
  // The script string and the HTML comment both contain anchors that must not count as links, and
  // the anchor without an href is no link either, though its text still shows. That leaves three
  // links.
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
  // The line break before KELTAR2026 collapses to one space, and the nested bold text joins the
  // link's own.
  EXPECT_EQ(doc.links[1].text, "复制礼包码 KELTAR2026");
  EXPECT_EQ(doc.links[1].target, "_blank");
  EXPECT_EQ(doc.links[2].href, "/plain");
  // The offsets count bytes of the UTF-8 text and textEnd is exclusive, so the difference is the
  // length of the link's text.
  for (const WebLink& link : doc.links) {
    EXPECT_EQ(doc.text.substr(link.textStart, link.textEnd - link.textStart), link.text);
  }
  // Headings, paragraphs and list items are parted by one newline, while inline pieces join
  // directly, as in "unquotedno href".
  EXPECT_EQ(doc.text, "链接测试\n说明 <文字>中文\nQQ 客服（mqqapi）\n复制礼包码 KELTAR2026\nunquotedno href");
}

TEST(HtmlDocument, ToleratesBrokenMarkup) {
  // A second anchor closes the one still open, so "onetwo" holds two links. Unknown or malformed
  // references stay as written, whereas a number beyond U+10FFFF and the stray byte FF each become
  // U+FFFD, the bytes EF BF BD.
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

TEST(HtmlDocument, DecodesEveryNamedReferenceAndMendsMarkupAsABrowserDoes) {
  // The ampersand reference decodes even without its semicolon, cells of one table row join
  // without a gap, and the wrongly nested bold and italic lose no text.
  auto doc = HtmlDocument::parse(
      "<title>&copy; 2026 &hellip;</title><p>caf&eacute; &rarr; &notin; &amp&lt;b&gt;"
      "<table><tr><td>格</td><td>子</td></tr></table><b>粗<i>斜</b>体</i>");
  EXPECT_EQ(doc.title, "© 2026 …");
  EXPECT_EQ(doc.text, "café → ∉ &<b>\n格子\n粗斜体");
}

TEST(HtmlDocument, ReadsFormsWithTheirFieldsAndSubmitButtons) {
  auto doc = HtmlDocument::parse(
      R"(<p>before the forms <input name="outside"></p>)"
      R"(<form method="POST"><input type="hidden" name="action" value="code">)"
      R"(<input name="phone" placeholder="手机号" value="138"><button>获取验证码</button></form>)"
      R"(<form action="/search"><input name="q" type="search"><input name="skip" disabled>)"
      R"(<input type="checkbox" name="all" checked><input type="checkbox" name="none">)"
      R"(<select name="lang"><option value="en">English</option><option selected>中文</option></select>)"
      R"(<textarea name="note">写 &amp; 读</textarea><input type="password" name="pw">)"
      R"(<button type="button">not a submit</button><input type="reset">)"
      R"(<input type="submit" name="go" value="搜索"><input type="submit"></form>)");
  ASSERT_EQ(doc.forms.size(), 2u);
  const WebForm& code = doc.forms[0];
  EXPECT_EQ(code.method, "post");
  EXPECT_EQ(code.action, "");
  ASSERT_EQ(code.fields.size(), 2u);
  EXPECT_EQ(code.fields[0].name, "action");
  // A hidden field is listed with the others but cannot be edited.
  EXPECT_FALSE(code.fields[0].editable);
  EXPECT_EQ(code.fields[1].value, "138");
  EXPECT_TRUE(code.fields[1].editable);
  // A button without a type submits its form, so it is listed here; the plain and reset buttons of
  // the second form are not.
  ASSERT_EQ(code.buttons.size(), 1u);
  EXPECT_EQ(code.buttons[0].text, "获取验证码");

  const WebForm& search = doc.forms[1];
  EXPECT_EQ(search.method, "get");
  EXPECT_EQ(search.action, "/search");
  // The disabled input and the unchecked box are left out. A checked box without a value gives
  // "on", and an option without one gives its text.
  std::vector<std::string> fields;
  for (const auto& f : search.fields) fields.push_back(f.name + "=" + f.value + (f.editable ? "" : " (fixed)"));
  EXPECT_EQ(fields, (std::vector<std::string>{"q=", "all=on (fixed)", "lang=中文 (fixed)", "note=写 & 读", "pw="}));
  ASSERT_EQ(search.buttons.size(), 2u);
  EXPECT_EQ(search.buttons[0].text, "搜索");
  EXPECT_EQ(search.buttons[0].name, "go");
  // A submit input without a value gets this default caption.
  EXPECT_EQ(search.buttons[1].text, "提交");
}

}  // namespace
}  // namespace platform
