/*
 * Builds the HTML text of the pages: a frame with the style sheet, hidden form fields, and the two
 * encodings for putting values into markup or links.
 */
#include "server/Html.h"

namespace keltar::devserver {

// Works in one pass, so the & of a new reference is not escaped again: "a<b" gives "a&lt;b".
// Escaping that result a second time would show the reference itself to the reader.
std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The title is escaped here but the body goes in as it is, so callers must escape the values they
// place in it.
std::string htmlPage(std::string_view title, std::string_view body) {
  return std::string(
             "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
         escape(title) +
         "</title><style>"
         "body{font-family:sans-serif;margin:0;padding:12px;color:#222;background:#fafafa}"
         "h1{font-size:20px}h2{font-size:17px;margin-top:24px}"
         "table{border-collapse:collapse;font-size:13px;margin:8px 0}"
         "td,th{border:1px solid #ddd;padding:3px 6px;text-align:left;vertical-align:top}"
         "th{background:#f0f0f0}form.inline{display:inline}"
         "input,select,textarea{margin:2px;font-size:13px}"
         ".msg{padding:8px;background:#fff3e0;border:1px solid #ff7f00}"
         "a.button{display:inline-block;margin:6px 0;padding:8px 12px;background:#ff7f00;color:#fff;"
         "text-decoration:none;border-radius:4px}"
         "</style></head><body>" +
         std::string(body) + "</body></html>\n";
}

std::string hiddenField(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + escape(name) + "\" value=\"" + escape(value) + "\">";
}

// Works byte by byte: a space (0x20) becomes "%20", and a UTF-8 character becomes one triplet per
// byte. A slash or & is encoded too, so pass single values, not whole links.
std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative, and shifting them would index outside
    // kHex.
    unsigned char u = static_cast<unsigned char>(c);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace keltar::devserver
