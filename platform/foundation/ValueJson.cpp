// JSON reading and writing of the Value helpers.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/foundation/JsonFastReader.h"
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

// Whether brackets outside strings nest beyond kMaxNesting anywhere in a text, also a malformed one.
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

// Builds the value as the plain parser does, and stops at the first array or object nested
// beyond kMaxNesting, so that no separate scan of the text is needed on the way to a result.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Value& result) : builder_(result) {}

  bool null() { return builder_.null(); }
  bool boolean(bool v) { return builder_.boolean(v); }
  bool number_integer(Value::number_integer_t v) { return builder_.number_integer(v); }
  bool number_unsigned(Value::number_unsigned_t v) { return builder_.number_unsigned(v); }
  bool number_float(Value::number_float_t v, const std::string& text) { return builder_.number_float(v, text); }
  bool string(std::string& v) { return builder_.string(v); }
  bool binary(Value::binary_t& v) { return builder_.binary(v); }
  bool key(std::string& v) { return builder_.key(v); }
  bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
  bool end_object() { return leave() && builder_.end_object(); }
  bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() { return leave() && builder_.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    return builder_.parse_error(position, token, ex);
  }

 private:
  bool enter() { return ++depth_ <= kMaxNesting; }
  bool leave() {
    --depth_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Value> builder_;
  std::size_t depth_ = 0;
};

void setNestingError(std::string* error) {
  setError(error, "JSON nests arrays and objects more than " + std::to_string(kMaxNesting) + " deep");
}

}  // namespace

// Well-formed replies take the quick path; everything else goes to the full reader, which also
// words the error. A text that nests too deep is refused with the nesting error even when it is
// also malformed before that depth: the bracket scan decides the message only once parsing has
// failed.
std::optional<Value> parseJson(std::string_view bytes, std::string* error) {
  if (auto quick = readJsonFast(bytes, kMaxNesting)) return quick;
  try {
    Value v;
    DepthLimitedBuilder builder(v);
    // A parse error throws; only the depth limit stops the parse without one.
    if (!Value::sax_parse(bytes.begin(), bytes.end(), &builder)) {
      setNestingError(error);
      return std::nullopt;
    }
    if (!v.is_object() && !v.is_array()) {
      setError(error, "JSON text did not start with an array or an object");
      return std::nullopt;
    }
    return v;
  } catch (const std::exception& e) {
    if (nestsTooDeep(bytes)) setNestingError(error);
    else setError(error, e.what());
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
