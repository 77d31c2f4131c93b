#pragma once
// What the headless web view reads from a page: its title, its base address, its links and its
// visible text. A tolerant reader of HTML as servers send it: comments, scripts and styles are
// skipped, character references decoded, bytes that are not UTF-8 replaced by U+FFFD.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct WebLink {
  std::string text;  // the link's visible text, white space collapsed
  std::string href;  // the attribute as written, character references decoded
  std::string target;
  // Where the link's text sits in the document's text, in bytes.
  std::size_t textStart = 0;
  std::size_t textEnd = 0;
};

struct HtmlDocument {
  std::string title;  // white space collapsed and trimmed, as a browser shows it
  std::optional<std::string> baseHref;
  std::vector<WebLink> links;
  // The visible text: runs of white space as one space, block elements on lines of their own.
  std::string text;

  static HtmlDocument parse(std::string_view html);
};

}  // namespace platform
