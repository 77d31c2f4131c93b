/*
 * Parses a JSON object or array in one pass by recursive descent, with a single cursor that moves
 * through the caller's text. value picks the reader by the first character; object and array call
 * it again for their contents. Unfinished members and items wait on two per-thread stacks until
 * their container closes. Any reader that returns false ends the whole parse with no value, and
 * readJsonFast passes that on as nothing.
 */
#include "platform/foundation/JsonFastReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isJsonDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit, which fourHex tests for.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes one code point in one to four bytes: U+20AC becomes E2 82 AC. unicodeEscape has already
// refused or combined surrogates.
void appendJsonUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Holds pointers into the text, which must outlive it. The scratch stacks are static per thread,
// so two readers must not be in use at once on one thread: the second would clear the first one's
// entries.
class Reader {
 public:
  // The scratch stacks are kept per thread, so a document allocates only its own values; stacks
  // grown past a few thousand entries by one large document are released.
  Reader(std::string_view text, std::size_t maxNesting)
      : p_(text.data()), end_(text.data() + text.size()), maxNesting_(maxNesting) {
    // A parse that failed midway leaves its entries on the stacks; they are dropped here, before
    // the next one starts.
    reuse(members_);
    reuse(items_);
  }

  std::optional<Value> document() {
    skipSpace();
    // A bare string, number or literal at the top level is not read here.
    if (p_ == end_ || (*p_ != '{' && *p_ != '[')) return std::nullopt;
    Value v;
    if (!value(v, 0)) return std::nullopt;
    skipSpace();
    // Anything but white space after the closing bracket refuses the document.
    if (p_ != end_) return std::nullopt;
    return v;
  }

 private:
  template <class T>
  static void reuse(std::vector<T>& stack) {
    constexpr std::size_t kRetainedEntries = 4096;
    // clear alone keeps the capacity; the swap with an empty vector gives the memory back.
    if (stack.capacity() > kRetainedEntries) std::vector<T>().swap(stack);
    stack.clear();
  }

  void skipSpace() {
    while (p_ != end_ && isJsonSpace(*p_)) ++p_;
  }

  bool literal(std::string_view word) {
    // The length is tested first, so the comparison stays inside the text. In "truex" the word
    // matches, and the caller then fails on the "x".
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  // Expects the cursor on the value's first character, with white space already skipped. `depth`
  // is the number of containers already open around it.
  bool value(Value& out, std::size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      // The assignment runs after the word has matched; the comma expression then gives true
      // whatever was assigned.
      case 't': return literal("true") && (out = true, true);
      case 'f': return literal("false") && (out = false, true);
      case 'n': return literal("null") && (out = nullptr, true);
      default: return number(out);
    }
  }

  // Members and items gather on scratch stacks shared by every level and move into their value
  // once its size is known: one allocation per object or array.
  bool object(Value& out, std::size_t depth) {
    // The outermost container has depth 1, so a limit of 1 admits [] but not [[]].
    if (depth > maxNesting_) return false;
    ++p_;
    // Entries from `base` up belong to this object, those below to the containers around it. In
    // {"a":1,"b":{"c":2}} the inner object starts at base 1, puts "c" there and removes it; "b"
    // then takes that place.
    const std::size_t base = members_.size();
    skipSpace();
    // At the end of the text the loop is entered too, and its own check refuses.
    if (p_ == end_ || *p_ != '}') {
      while (true) {
        skipSpace();
        std::string key;
        // A key is required after each comma, so {"a":1,} is refused.
        if (p_ == end_ || *p_ != '"' || !string(key)) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        Value member;
        if (!value(member, depth)) return false;
        addMember(base, std::move(key), std::move(member));
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == '}') break;
        if (*p_++ != ',') return false;
      }
    }
    ++p_;
    out = Value::object();
    auto& members = out.get_ref<Value::object_t&>();
    // addMember has already merged repeated keys, so the size is exact and the members move over
    // in order.
    members.reserve(members_.size() - base);
    for (std::size_t i = base; i < members_.size(); ++i) {
      members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
    }
    // Drops the emptied entries, so the enclosing object finds the stack as it left it.
    members_.resize(base);
    return true;
  }

  // A repeated key keeps its first place and takes the last value, as the full reader does.
  void addMember(std::size_t base, std::string key, Value member) {
    // The search starts at `base`, so an equal key in an enclosing object is not touched.
    // {"a":1,"b":2,"a":3} ends as "a" 3, "b" 2.
    for (std::size_t i = base; i < members_.size(); ++i) {
      if (members_[i].first == key) {
        members_[i].second = std::move(member);
        return;
      }
    }
    members_.emplace_back(std::move(key), std::move(member));
  }

  // Works as object does, on the items stack: nested arrays push above this one's `base` and cut
  // back to their own before returning.
  bool array(Value& out, std::size_t depth) {
    if (depth > maxNesting_) return false;
    ++p_;
    const std::size_t base = items_.size();
    skipSpace();
    if (p_ == end_ || *p_ != ']') {
      while (true) {
        skipSpace();
        Value item;
        // A comma must be followed by a value, so [1,] fails here on the bracket.
        if (!value(item, depth)) return false;
        items_.push_back(std::move(item));
        skipSpace();
        if (p_ == end_) return false;
        if (*p_ == ']') break;
        if (*p_++ != ',') return false;
      }
    }
    ++p_;
    out = Value::array();
    auto& items = out.get_ref<Value::array_t&>();
    items.reserve(items_.size() - base);
    std::move(items_.begin() + static_cast<std::ptrdiff_t>(base), items_.end(), std::back_inserter(items));
    items_.resize(base);
    return true;
  }

  // At the opening quote. Plain runs are copied whole; bytes above 0x7F must form valid UTF-8.
  bool string(std::string& out) {
    ++p_;
    while (true) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      // A run ends at the end of the text or at an ASCII byte, which cannot lie inside a
      // multi-byte sequence. Checking run by run is thus as strict as checking the whole string.
      if (!validUtf8(run, p_)) return false;
      out.append(run, p_);
      // A raw control character, such as an unescaped line feed, is refused, as is a string with
      // no closing quote.
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      // The run stopped at a quote or a backslash; the cursor passes either, and a backslash goes
      // on to escape.
      if (*p_++ == '"') return true;
      if (!escape(out)) return false;
    }
  }

  static bool validUtf8(const char* from, const char* to) {
    // Text that is all ASCII needs no further check; otherwise validation starts at the first high
    // byte.
    const char* high = std::find_if(from, to, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return high == to || isValidUtf8(std::string_view(high, static_cast<std::size_t>(to - high)));
  }

  // After the backslash.
  bool escape(std::string& out) {
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return unicodeEscape(out);
      default: return false;
    }
  }

  // The cursor moves when all four digits are good; fewer than four characters left gives nothing.
  std::optional<char32_t> fourHex() {
    if (end_ - p_ < 4) return std::nullopt;
    char32_t c = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hexDigit(p_[i]);
      if (d < 0) return std::nullopt;
      c = c * 16 + static_cast<char32_t>(d);
    }
    p_ += 4;
    return c;
  }

  // A high surrogate must be followed by an escaped low one; a lone low surrogate is refused.
  bool unicodeEscape(std::string& out) {
    auto c = fourHex();
    if (!c || (*c >= 0xDC00 && *c <= 0xDFFF)) return false;
    if (*c >= 0xD800 && *c <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      const auto low = fourHex();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((*c - 0xD800) << 10) + (*low - 0xDC00);
    }
    appendJsonUtf8(out, *c);
    return true;
  }

  // JSON's number grammar; integers of up to 18 digits are read here, other numbers through
  // from_chars, and anything out of range is left to the full reader.
  bool number(Value& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isJsonDigit(*p_)) return false;
    // A leading zero stands alone: in "012" the number ends after "0" and the caller refuses the
    // "1".
    if (*p_ == '0') ++p_;
    else while (p_ != end_ && isJsonDigit(*p_)) ++p_;
    const char* integerEnd = p_;
    bool floating = false;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !isJsonDigit(*p_)) return false;
      while (p_ != end_ && isJsonDigit(*p_)) ++p_;
      floating = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isJsonDigit(*p_)) return false;
      while (p_ != end_ && isJsonDigit(*p_)) ++p_;
      floating = true;
    }
    const char* digits = start + (negative ? 1 : 0);
    // The largest 18-digit integer, 999999999999999999, is below 2^63, so neither the sum nor the
    // negation can overflow. Longer integers are refused below.
    if (!floating && integerEnd - digits <= 18) {
      std::uint64_t magnitude = 0;
      for (const char* d = digits; d != integerEnd; ++d) magnitude = magnitude * 10 + static_cast<unsigned>(*d - '0');
      // The type follows the sign: "5" is stored unsigned, "-5" signed, and "-0" as a signed 0.
      if (negative) out = -static_cast<std::int64_t>(magnitude);
      else out = magnitude;
      return true;
    }
    if (!floating) return false;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(start, p_, d);
    // A number such as 1e400 is reported as out of range, and from_chars must have used the very
    // text that the grammar accepted.
    if (ec != std::errc() || ptr != p_) return false;
    out = d;
    return true;
  }

  const char* p_;
  const char* end_;
  std::size_t maxNesting_;
  static thread_local std::vector<std::pair<std::string, Value>> members_;
  static thread_local std::vector<Value> items_;
};

thread_local std::vector<std::pair<std::string, Value>> Reader::members_;
thread_local std::vector<Value> Reader::items_;

}  // namespace

std::optional<Value> readJsonFast(std::string_view text, std::size_t maxNesting) {
  try {
    return Reader(text, maxNesting).document();
  } catch (...) {
    return std::nullopt;  // out of memory: the full reader reports it
  }
}

}  // namespace platform
