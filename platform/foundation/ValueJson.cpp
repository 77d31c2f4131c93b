// JSON reading and writing of the Value helpers.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Bytes and non-finite numbers have no JSON form; the writer refuses them rather than write
// something else in their place.
std::optional<std::string> unwritable(const Value& root) {
  std::vector<const Value*> pending{&root};
  while (!pending.empty()) {
    const Value* v = pending.back();
    pending.pop_back();
    if (v->is_binary()) return "bytes cannot be written as JSON";
    if (v->is_number_float() && !std::isfinite(v->get<double>())) {
      return "a non-finite number cannot be written as JSON";
    }
    if (v->is_structured()) {
      for (const auto& child : *v) pending.push_back(&child);
    }
  }
  return std::nullopt;
}

// The platform reader's limit of nested arrays and objects. Deeper values would also overflow
// the stack of every recursive copy, comparison or dump of the result.
constexpr std::size_t kMaxNesting = 512;

// Whether brackets outside strings nest beyond kMaxNesting; the parser judges everything else.
bool nestsTooDeep(std::string_view bytes) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<Value> parseJson(std::string_view bytes, std::string* error) {
  if (nestsTooDeep(bytes)) {
    setError(error, "JSON nests arrays and objects more than " + std::to_string(kMaxNesting) + " deep");
    return std::nullopt;
  }
  try {
    Value v = Value::parse(bytes.begin(), bytes.end());
    if (!v.is_object() && !v.is_array()) {
      setError(error, "JSON text did not start with an array or an object");
      return std::nullopt;
    }
    return v;
  } catch (const std::exception& e) {
    setError(error, e.what());
  } catch (...) {
    setError(error, "JSON could not be read");
  }
  return std::nullopt;
}

std::optional<std::string> writeJson(const Value& v, std::string* error) {
  if (auto problem = unwritable(v)) {
    setError(error, *problem);
    return std::nullopt;
  }
  try {
    return v.dump();
  } catch (const std::exception& e) {
    setError(error, e.what());
  } catch (...) {
    setError(error, "JSON could not be written");
  }
  return std::nullopt;
}

}  // namespace platform
