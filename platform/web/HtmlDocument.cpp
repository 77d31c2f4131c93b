/*
 * Reads a page's title, visible text, links and base address in one forward pass, without building
 * a tree. parse first repairs the bytes into valid UTF-8; Reader then walks them with i_, sending
 * text through reference decoding to TextBuilder and letting tags switch its state. An open link
 * gathers its own text and also records byte offsets into the builder's text. Malformed input is
 * never an error: whatever is left open runs to the end of the text.
 */
#include "platform/web/HtmlDocument.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

// ASCII white space only, so a no-break space from "&nbsp;" survives collapsing.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned cast matters: tolower is undefined for the negative values that non-ASCII bytes
  // can have as char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Zero, surrogates and values beyond Unicode become the replacement character, so numeric
  // references cannot put invalid UTF-8 into the text. As a normal case, 0xE9 takes two bytes, C3
  // A9.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string sanitized(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // The loop has no step of its own and relies on decodeUtf8 moving i, also when it fails. Each
  // failure adds one replacement character.
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t start = i;
    if (decodeUtf8(bytes, i)) out.append(bytes.substr(start, i - start));
    else appendUtf8(out, 0xFFFD);
  }
  return out;
}

// A decimal or hexadecimal digit's value.
char32_t digitValue(char c) {
  auto u = static_cast<unsigned char>(c);
  return static_cast<char32_t>(std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10);
}

// A character reference at `text[i]` ("&..."); advances `i` past it when it is one.
std::optional<char32_t> characterReference(std::string_view text, std::size_t& i) {
  static const std::map<std::string, char32_t> kNamed{{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                      {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::size_t semi = text.find(';', i);
  // A semicolon more than ten bytes away is taken as unrelated, so the "&" stays plain text.
  if (semi == std::string_view::npos || semi - i > 10) return std::nullopt;
  std::string_view name = text.substr(i + 1, semi - i - 1);
  std::optional<char32_t> cp;
  if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep the value within 32 bits, the largest being 0xFFFFFFFF. Values too
    // large for Unicode are replaced in appendUtf8.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
      if (hex ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c))) {
        return std::nullopt;
      }
      value = value * (hex ? 16 : 10) + digitValue(c);
    }
    cp = value;
  } else if (auto it = kNamed.find(std::string(name)); it != kNamed.end()) {
    cp = it->second;
  }
  if (cp) i = semi + 1;
  return cp;
}

// Decoded characters are not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
std::string decodeReferences(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      if (auto cp = characterReference(text, i)) {
        appendUtf8(out, *cp);
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string collapsed(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (isSpace(c)) {
      // A space is only remembered and is written when a visible character follows, which trims
      // both ends: "  a \n b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Collects visible text, one space for a run of white space, a line for each block.
class TextBuilder {
 public:
  void add(std::string_view text) {
    for (char c : text) {
      if (isSpace(c)) {
        // The flag outlives the call, so white space split between two text runs still gives one
        // space. At the start of a line it is dropped.
        pendingSpace_ = !text_.empty() && text_.back() != '\n';
        continue;
      }
      if (pendingSpace_) text_ += ' ';
      pendingSpace_ = false;
      text_ += c;
    }
  }
  // Where the next visible character will go.
  std::size_t mark() const { return text_.size() + (pendingSpace_ ? 1 : 0); }
  std::size_t size() const { return text_.size(); }
  void breakLine() {
    pendingSpace_ = false;
    // An empty line gets no second break, so nested blocks leave no blank lines.
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  }
  // Only trailing line breaks are removed, so link start offsets taken earlier keep their meaning.
  std::string take() {
    while (!text_.empty() && text_.back() == '\n') text_.pop_back();
    return std::move(text_);
  }

 private:
  std::string text_;
  bool pendingSpace_ = false;
};

struct Tag {
  std::string name;  // lower case
  bool end = false;
  std::map<std::string, std::string> attributes;
};

// Reads the tag at html[i] == '<' (a letter or "/" follows); advances past its ">".
Tag readTag(std::string_view html, std::size_t& i) {
  Tag tag;
  ++i;
  if (html[i] == '/') {
    tag.end = true;
    ++i;
  }
  std::size_t start = i;
  while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
  tag.name = lower(html.substr(start, i - start));
  while (i < html.size() && html[i] != '>') {
    if (isSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    start = i;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '=' && html[i] != '/') ++i;
    std::string name = lower(html.substr(start, i - start));
    while (i < html.size() && isSpace(html[i])) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && isSpace(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        char quote = html[i++];
        // A quoted value may contain ">". Without a closing quote it takes the rest of the text,
        // and the limits here keep i within it.
        std::size_t close = std::min(html.find(quote, i), html.size());
        value = html.substr(i, close - i);
        i = std::min(close + 1, html.size());
      } else {
        start = i;
        while (i < html.size() && !isSpace(html[i]) && html[i] != '>') ++i;
        value = html.substr(start, i - start);
      }
    }
    // The first of two equal attributes wins. A value with no name before its "=" is read past and
    // dropped.
    if (!name.empty()) tag.attributes.try_emplace(name, decodeReferences(value));
  }
  if (i < html.size()) ++i;
  return tag;
}

// Where "</name" begins at or after `from` (in any case); the end of the text when nowhere.
std::size_t findEndTag(std::string_view html, std::size_t from, const std::string& name) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (lower(html.substr(at + 2, name.size())) == name) return at;
  }
  return html.size();
}

// br and hr count as blocks because their start tag alone must break the line.
bool isBlock(const std::string& name) {
  static const std::set<std::string> kBlocks{"p",  "div", "br", "li", "ul", "ol", "h1", "h2", "h3", "h4",
                                             "h5", "h6",  "tr", "table", "form", "section", "header",
                                             "footer", "article", "hr", "dd", "dt", "dl", "pre", "blockquote"};
  return kBlocks.contains(name);
}

// Holds only a view of the text, which must outlive it. read moves the results out, so a Reader
// serves for one pass.
class Reader {
 public:
  explicit Reader(std::string_view html) : html_(html) {}

  HtmlDocument read() {
    while (i_ < html_.size()) {
      if (html_[i_] == '<') markup();
      else textRun();
    }
    // Closes a link left open at the end, before take empties the text that its end offset is
    // measured from.
    closeLink();
    doc_.text = text_.take();
    return std::move(doc_);
  }

 private:
  void textRun() {
    std::size_t end = std::min(html_.find('<', i_ + 1), html_.size());
    addText(decodeReferences(html_.substr(i_, end - i_)));
    i_ = end;
  }

  void addText(const std::string& text) {
    if (!inHead_) text_.add(text);
    // The link keeps its own copy, so its text is gathered even where the page text leaves it out,
    // as in the head.
    if (link_) link_->text += text;
  }

  void markup() {
    std::string_view rest = html_.substr(i_);
    // Tested before the general "<!" case because a comment may contain ">".
    if (rest.starts_with("<!--")) return skipPast("-->", 4);
    if (rest.starts_with("<!") || rest.starts_with("<?")) return skipPast(">", 2);
    bool tagStart =
        rest.size() > 1 && (std::isalpha(static_cast<unsigned char>(rest[1])) ||
                            (rest[1] == '/' && rest.size() > 2 && std::isalpha(static_cast<unsigned char>(rest[2]))));
    // A lone "<", as in "a < b", is text. Stepping over it here keeps the pass moving.
    if (!tagStart) {
      addText("<");
      ++i_;
      return;
    }
    tag(readTag(html_, i_));
  }

  void skipPast(std::string_view end, std::size_t from) {
    std::size_t at = html_.find(end, i_ + from);
    i_ = at == std::string_view::npos ? html_.size() : at + end.size();
  }

  // The raw text of a script, style, title or text area up to its end tag.
  std::string rawText(const std::string& name) {
    std::size_t end = findEndTag(html_, i_, name);
    std::string raw(html_.substr(i_, end - i_));
    i_ = end;
    if (i_ < html_.size()) skipPast(">", 0);
    return raw;
  }

  void tag(const Tag& t) {
    if (t.name == "head") inHead_ = !t.end;
    // Covers a page whose head is never closed, which would otherwise show no text.
    if (t.name == "body" && !t.end) inHead_ = false;
    if (t.end) {
      if (t.name == "a") closeLink();
      if (isBlock(t.name)) text_.breakLine();
      return;
    }
    if (isBlock(t.name)) text_.breakLine();
    if (t.name == "script" || t.name == "style") return (void)rawText(t.name);
    if (t.name == "title") {
      // The title is read even when a later one is ignored, or its words would land in the page
      // text.
      std::string title = collapsed(decodeReferences(rawText(t.name)));
      if (!sawTitle_) doc_.title = title;
      sawTitle_ = true;
    } else if (t.name == "textarea") {
      addText(decodeReferences(rawText(t.name)));
    } else if (t.name == "base" && !doc_.baseHref) {
      // A base without an href leaves baseHref unset, so a later one can still supply it.
      if (auto it = t.attributes.find("href"); it != t.attributes.end()) doc_.baseHref = it->second;
    } else if (t.name == "a") {
      openLink(t);
    }
  }

  void openLink(const Tag& t) {
    // Links do not nest: a new one ends the one still open.
    closeLink();
    auto href = t.attributes.find("href");
    // An anchor without an href is no link, but its text still shows on the page.
    if (href == t.attributes.end()) return;
    auto target = t.attributes.find("target");
    link_ = WebLink{{}, href->second, target == t.attributes.end() ? std::string() : target->second, text_.mark(), 0};
  }

  void closeLink() {
    if (!link_) return;
    link_->text = collapsed(link_->text);
    // An empty link after "See " starts at 4 while the text is 3 long; the maximum makes its range
    // empty, not negative.
    link_->textEnd = std::max(link_->textStart, text_.size());
    doc_.links.push_back(std::move(*link_));
    link_.reset();
  }

  std::string_view html_;
  std::size_t i_ = 0;
  HtmlDocument doc_;
  TextBuilder text_;
  std::optional<WebLink> link_;
  bool inHead_ = false;
  bool sawTitle_ = false;
};

}  // namespace

HtmlDocument HtmlDocument::parse(std::string_view html) {
  // Must be a named local: Reader refers to it throughout read, and the returned document owns its
  // strings.
  std::string text = sanitized(html);
  return Reader(text).read();
}

}  // namespace platform
