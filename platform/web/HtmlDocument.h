#pragma once
// What the headless web view reads from a page: its title, its base address, its links, its forms
// and its visible text. Pages are read as a browser reads them (the HTML5 parsing rules: broken
// markup mended, every named character reference decoded); bytes that are not UTF-8 become
// U+FFFD.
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

// A control of a form that is sent with it: an input, a text area or a select.
struct WebFormField {
  std::string name;
  std::string value;  // as the page sets it, or as typed since
  std::string type;   // the input's type in lower case ("text", "password", "hidden", ...),
                      // "textarea" or "select"
  // A person can type into it (not hidden, not a check box, a radio button or a select).
  bool editable = true;
};

// A button that sends its form: a <button> of type submit or an <input type=submit>.
struct WebFormButton {
  std::string text;  // what it shows, white space collapsed
  std::string name;  // sent as name=value when not empty
  std::string value;
};

struct WebForm {
  std::string action;          // as written; empty sends it to the page's own address
  std::string method = "get";  // "get" or "post"
  std::vector<WebFormField> fields;
  std::vector<WebFormButton> buttons;
};

struct HtmlDocument {
  std::string title;  // white space collapsed and trimmed, as a browser shows it
  std::optional<std::string> baseHref;
  std::vector<WebLink> links;
  std::vector<WebForm> forms;
  // The visible text: runs of white space as one space, block elements on lines of their own.
  std::string text;

  static HtmlDocument parse(std::string_view html);
};

}  // namespace platform
