/*
 * Turns the bytes of a page into an HtmlDocument in one walk over the tree gumbo builds. The input
 * is first made valid UTF-8, then Reader goes through the nodes depth first, sending text to a
 * TextBuilder and recording title, base, links and forms as it meets them. Link offsets are
 * positions in that same growing text, so nodes must be visited in document order and the text
 * taken after the walk. A Reader serves one document, because read moves its results out.
 */
#include "platform/web/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which bytes above 0x7F have where char is
  // signed, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The bytes with every sequence that is not UTF-8 replaced by U+FFFD.
std::string sanitized(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // The loop has no step of its own: it relies on decodeUtf8 moving i forward, also when it fails,
  // or it would not end.
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t start = i;
    if (decodeUtf8(bytes, i)) out.append(bytes.substr(start, i - start));
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

std::string collapsed(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (isSpace(c)) {
      // A space is noted here and written before the next visible character, so white space at
      // either end disappears: "  a \n b " gives "a b".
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
        // White space at the start of the text or of a line is dropped. The flag outlives the
        // call, so "a " in one node and "b" in the next give "a b".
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
  // Adds nothing when the text is empty or already at a line start, so nested and empty blocks
  // leave no blank lines. Dropping the pending space keeps lines free of trailing spaces.
  void breakLine() {
    pendingSpace_ = false;
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  }
  std::string take() {
    while (!text_.empty() && text_.back() == '\n') text_.pop_back();
    return std::move(text_);
  }

 private:
  std::string text_;
  bool pendingSpace_ = false;
};

// Gumbo gives an empty name for a tag it does not know, so such an element matches no test by name
// and its children are read as inline content.
std::string tagName(const GumboNode& node) { return gumbo_normalized_tagname(node.v.element.tag); }

// Nothing means the attribute is absent; one written without a value gives an empty string. That
// difference makes a bare "disabled" or "checked" count.
std::optional<std::string> attribute(const GumboNode& node, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&node.v.element.attributes, name);
  if (!a) return std::nullopt;
  return std::string(a->value);
}

std::string attributeOr(const GumboNode& node, const char* name, std::string fallback = {}) {
  return attribute(node, name).value_or(std::move(fallback));
}

bool isElement(const GumboNode& node) { return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE; }

bool isText(const GumboNode& node) {
  return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA;
}

// The document node is passed here too: gumbo puts the children vector first in both structs, so
// v.element reaches its children as well.
template <typename Visit>
void eachChild(const GumboNode& node, Visit visit) {
  const GumboVector& children = node.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) visit(*static_cast<const GumboNode*>(children.data[i]));
}

// The text of the node and everything inside it, as written.
void appendTextContent(const GumboNode& node, std::string& out) {
  if (isText(node)) {
    out += node.v.text.text;
  } else if (isElement(node)) {
    eachChild(node, [&](const GumboNode& child) { appendTextContent(child, out); });
  }
}

std::string textContent(const GumboNode& node) {
  std::string out;
  appendTextContent(node, out);
  return out;
}

// Elements without content, such as br, also get a break before and after, but the second adds
// nothing: "a<br>b" gives "a\nb".
bool isBlock(const std::string& name) {
  static const std::set<std::string> kBlocks{"p",  "div", "br", "li", "ul", "ol", "h1", "h2", "h3", "h4",
                                             "h5", "h6",  "tr", "table", "form", "section", "header",
                                             "footer", "article", "hr", "dd", "dt", "dl", "pre", "blockquote",
                                             "main", "nav", "aside", "figure", "figcaption", "address"};
  return kBlocks.contains(name);
}

// Elements whose content is never shown as the page's text.
bool isHidden(const std::string& name) {
  return name == "head" || name == "script" || name == "style" || name == "template" || name == "title";
}

class Reader {
 public:
  HtmlDocument read(const GumboNode& document) {
    visit(document);
    doc_.text = text_.take();
    return std::move(doc_);
  }

 private:
  void visit(const GumboNode& node) {
    if (isText(node)) return text_.add(node.v.text.text);
    if (node.type == GUMBO_NODE_DOCUMENT) return eachChild(node, [this](const GumboNode& c) { visit(c); });
    if (!isElement(node)) return;  // a comment
    const std::string name = tagName(node);
    // Must come before the hidden test, since title is itself hidden and its text would otherwise
    // be lost.
    readHead(node, name);
    if (isHidden(name)) return eachChild(node, [this](const GumboNode& c) { readHeadOnly(c); });
    if (name == "a") return link(node);
    if (name == "form") return form(node);
    // There is no return here, so a button's label and the content of a text area or select still
    // go into the page's text.
    if (name == "input" || name == "textarea" || name == "select" || name == "button") control(node, name);
    const bool block = isBlock(name);
    if (block) text_.breakLine();
    eachChild(node, [this](const GumboNode& c) { visit(c); });
    if (block) text_.breakLine();
  }

  // The title and the base address, wherever they are.
  void readHead(const GumboNode& node, const std::string& name) {
    if (name == "title" && !sawTitle_) {
      doc_.title = collapsed(textContent(node));
      sawTitle_ = true;
    }
    if (name == "base" && !doc_.baseHref) doc_.baseHref = attribute(node, "href");
  }

  // Inside the head (or a script): only the title and the base count.
  void readHeadOnly(const GumboNode& node) {
    if (!isElement(node)) return;
    readHead(node, tagName(node));
    eachChild(node, [this](const GumboNode& c) { readHeadOnly(c); });
  }

  void link(const GumboNode& node) {
    auto href = attribute(node, "href");
    // mark counts a pending space as written, so the range starts on the link's first character.
    // With "See " before a link "docs", start is 4 although the text holds 3 bytes, and the end is
    // 8.
    const std::size_t start = text_.mark();
    eachChild(node, [this](const GumboNode& c) { visit(c); });
    if (!href) return;
    // An empty link after a space would end one byte before its start; max makes that an empty
    // range.
    doc_.links.push_back(WebLink{collapsed(textContent(node)), *href, attributeOr(node, "target"), start,
                                 std::max(start, text_.size())});
  }

  void form(const GumboNode& node) {
    WebForm f;
    f.action = attributeOr(node, "action");
    f.method = lower(attributeOr(node, "method")) == "post" ? "post" : "get";
    const std::optional<std::size_t> outer = form_;
    // An index, not a pointer, because doc_.forms may move its elements when another form is added
    // during the walk.
    form_ = doc_.forms.size();
    doc_.forms.push_back(std::move(f));
    text_.breakLine();
    eachChild(node, [this](const GumboNode& c) { visit(c); });
    text_.breakLine();
    form_ = outer;
  }

  // A control of the form being read: a field it sends, or a button that sends it.
  void control(const GumboNode& node, const std::string& name) {
    // Controls outside a form and disabled ones are not recorded, so they can be neither filled
    // nor sent.
    if (!form_ || attribute(node, "disabled")) return;
    WebForm& f = doc_.forms[*form_];
    const std::string type = lower(attributeOr(node, "type", name == "button" ? "submit" : "text"));
    if (name == "button" || type == "submit") {
      if (type != "submit") return;
      // The fallback is only the label: an input without a value attribute shows it, while the
      // button's value stays empty.
      std::string text = name == "button" ? textContent(node) : attributeOr(node, "value", "提交");
      f.buttons.push_back({collapsed(text), attributeOr(node, "name"), attributeOr(node, "value")});
      return;
    }
    auto fieldName = attribute(node, "name");
    if (!fieldName || fieldName->empty()) return;
    if (name == "textarea") return f.fields.push_back({*fieldName, textContent(node), "textarea", true});
    if (name == "select") return f.fields.push_back({*fieldName, selectedOption(node), "select", false});
    if (type == "reset" || type == "button" || type == "image" || type == "file") return;
    if (type == "checkbox" || type == "radio") {
      // An unchecked box or radio button leaves no field at all; a checked one without a value
      // sends "on".
      if (attribute(node, "checked")) f.fields.push_back({*fieldName, attributeOr(node, "value", "on"), type, false});
      return;
    }
    f.fields.push_back({*fieldName, attributeOr(node, "value"), type, type != "hidden"});
  }

  // The value of a select: its selected option, else its first.
  static std::string selectedOption(const GumboNode& select) {
    std::optional<std::string> first;
    std::optional<std::string> selected;
    std::function<void(const GumboNode&)> walk = [&](const GumboNode& node) {
      if (!isElement(node)) return;
      if (tagName(node) == "option") {
        // An option without a value attribute stands for its text. The walk also reaches options
        // inside groups, and the first one marked selected wins; a select with no options gives an
        // empty string.
        std::string value = attribute(node, "value").value_or(collapsed(textContent(node)));
        if (!first) first = value;
        if (!selected && attribute(node, "selected")) selected = value;
        return;
      }
      eachChild(node, walk);
    };
    walk(select);
    return selected.value_or(first.value_or(""));
  }

  HtmlDocument doc_;
  TextBuilder text_;
  std::optional<std::size_t> form_;  // the form whose controls are being read
  // A flag of its own, because the first title counts even when it is empty.
  bool sawTitle_ = false;
};

}  // namespace

HtmlDocument HtmlDocument::parse(std::string_view html) {
  const std::string text = sanitized(html);
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
  if (!output) return {};
  HtmlDocument document = Reader().read(*output->document);
  // The tree must be freed with the options it was parsed with, as they carry the deallocator.
  // Reader has copied its strings by now, so the document does not depend on the tree.
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return document;
}

}  // namespace platform
