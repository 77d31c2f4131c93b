#include "server/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace keltar::devserver::http {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <class Map>
std::string firstValue(const Map& map, const std::string& name) {
  auto found = map.find(name);
  return found == map.end() ? std::string() : found->second;
}

}  // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool Request::has_header(const std::string& name) const { return headers.count(name) > 0; }
std::string Request::get_header_value(const std::string& name) const { return firstValue(headers, name); }
bool Request::has_param(const std::string& name) const { return params.count(name) > 0; }
std::string Request::get_param_value(const std::string& name) const { return firstValue(params, name); }

void Response::set_content(std::string content, const std::string& contentType) {
  body = std::move(content);
  set_header("Content-Type", contentType);
}

void Response::set_header(const std::string& name, const std::string& value) {
  headers.erase(name);
  headers.emplace(name, value);
}

void Response::set_redirect(const std::string& location, int redirectStatus) {
  status = redirectStatus;
  set_header("Location", location);
}

std::string Response::get_header_value(const std::string& name) const { return firstValue(headers, name); }

std::string decodeUrlComponent(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void parseQuery(const std::string& query, Params& params) {
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string field = query.substr(start, end - start);
    if (!field.empty()) {
      std::size_t equals = field.find('=');
      std::string name = field.substr(0, equals);
      std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
      params.emplace(decodeUrlComponent(name, true), decodeUrlComponent(value, true));
    }
    start = end + 1;
  }
}

}  // namespace keltar::devserver::http
