/*
 * Converts Value trees to libplist node trees and back, for XML and binary property lists. Writing
 * goes through toPlist and reading through fromPlist; both hand containers to a helper that calls
 * back for each child with the depth raised by one. The first problem found stops the whole
 * conversion: its text travels up in a string reference, and the public functions pass it on to
 * the caller's optional error pointer. Node trees under construction or being read are owned by
 * smart pointers, so an early return frees them.
 */
#include "platform/foundation/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/foundation/FileManager.h"

namespace platform {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double kPlistEpoch = 978307200.0;
// Deeper nesting than this is refused rather than risk the stack.
constexpr int kMaxDepth = 512;

// Frees a node together with all its children, so only a root or a not yet attached node may be
// held by a PlistPtr. plist_t is a plain void pointer, hence unique_ptr<void>.
struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// For the strings and data buffers that libplist allocates with malloc and leaves to the caller.
struct MallocFree {
  void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, MallocFree>;

void setPlistError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Returns what keeps a text from being stored, or nothing when it is fine. libplist takes C
// strings, so without the NUL check a text of "a", NUL, "b" would be stored as just "a".
std::optional<std::string> textProblem(const std::string& text) {
  if (text.find('\0') != std::string::npos) return "a text with a NUL character cannot be stored";
  if (!isValidUtf8(text)) return "a text that is not valid UTF-8 cannot be stored";
  return std::nullopt;
}

// Declared early because containers and their children recurse into each other. A null result
// means failure with `error` set; the root has depth 0.
PlistPtr toPlist(const Value& v, int depth, std::string& error);

PlistPtr arrayToPlist(const Value& v, int depth, std::string& error) {
  PlistPtr array(plist_new_array());
  for (const auto& item : v) {
    PlistPtr child = toPlist(item, depth + 1, error);
    if (!child) return nullptr;
    // The array takes ownership of the child, so it is released here; keeping it in the PlistPtr
    // as well would free it twice.
    plist_array_append_item(array.get(), child.release());
  }
  return array;
}

PlistPtr dictToPlist(const Value& v, int depth, std::string& error) {
  PlistPtr dict(plist_new_dict());
  for (const auto& [key, item] : v.items()) {
    if (auto problem = textProblem(key)) {
      // The prefix tells a bad key from a bad value, which reports the same problem text without
      // it.
      error = "key: " + *problem;
      return nullptr;
    }
    PlistPtr child = toPlist(item, depth + 1, error);
    if (!child) return nullptr;
    plist_dict_set_item(dict.get(), key.c_str(), child.release());
  }
  return dict;
}

PlistPtr toPlist(const Value& v, int depth, std::string& error) {
  // A node at depth 512 still passes; one at 513 is refused.
  if (depth > kMaxDepth) {
    error = "nesting too deep for a property list";
    return nullptr;
  }
  switch (v.type()) {
    case Value::value_t::object: return dictToPlist(v, depth, error);
    case Value::value_t::array: return arrayToPlist(v, depth, error);
    case Value::value_t::string: {
      const auto& text = v.get_ref<const std::string&>();
      if (auto problem = textProblem(text)) {
        error = *problem;
        return nullptr;
      }
      return PlistPtr(plist_new_string(text.c_str()));
    }
    case Value::value_t::boolean: return PlistPtr(plist_new_bool(v.get<bool>() ? 1 : 0));
    case Value::value_t::number_integer:
      // The cast keeps the bit pattern: -1 goes in as 2^64-1, and scalarFromPlist's opposite cast
      // turns that back into -1.
      return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(v.get<std::int64_t>())));
    case Value::value_t::number_unsigned: {
      // Property-list integers are read back as signed 64-bit values.
      auto u = v.get<std::uint64_t>();
      // Without this check 2^63 would read back as -2^63.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        error = "an integer above 2^63-1 cannot be stored in a property list";
        return nullptr;
      }
      return PlistPtr(plist_new_uint(u));
    }
    case Value::value_t::number_float: return PlistPtr(plist_new_real(v.get<double>()));
    case Value::value_t::binary: {
      const auto& bytes = v.get_binary();
      return PlistPtr(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::value_t::null: error = "null cannot be stored in a property list"; return nullptr;
    default: error = "a discarded value cannot be stored in a property list"; return nullptr;
  }
}

std::optional<Value> fromPlist(plist_t node, int depth, std::string& error);

// The items stay owned by the tree being read, so they are not freed here.
std::optional<Value> arrayFromPlist(plist_t node, int depth, std::string& error) {
  Value array = Value::array();
  std::uint32_t size = plist_array_get_size(node);
  for (std::uint32_t i = 0; i < size; ++i) {
    auto item = fromPlist(plist_array_get_item(node, i), depth + 1, error);
    if (!item) return std::nullopt;
    array.push_back(std::move(*item));
  }
  return array;
}

// The iterator is the caller's to free, which is why both ways out of the loop do so. The items
// are borrowed from the tree, but each key is a fresh copy.
std::optional<Value> dictFromPlist(plist_t node, int depth, std::string& error) {
  Value dict = Value::object();
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  for (;;) {
    char* rawKey = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iter, &rawKey, &item);
    CString key(rawKey);
    // A null item marks the end of the dictionary.
    if (!item) break;
    auto value = fromPlist(item, depth + 1, error);
    if (!value) {
      std::free(iter);
      return std::nullopt;
    }
    dict[key ? key.get() : ""] = std::move(*value);
  }
  std::free(iter);
  return dict;
}

// Dates and UIDs have no Value type of their own: they become a real and an integer, and writing
// the result back stores them as such.
Value scalarFromPlist(plist_t node, plist_type type) {
  switch (type) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return b != 0;
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return static_cast<std::int64_t>(u);
    }
    case PLIST_UID: {
      std::uint64_t u = 0;
      plist_get_uid_val(node, &u);
      return static_cast<std::int64_t>(u);
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return d;
    }
    case PLIST_DATE: {
      std::int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // libplist counts from 2001, so a date with sec = 86400 and usec = 500000 reads as
      // 978393600.5.
      return kPlistEpoch + sec + usec / 1e6;
    }
    case PLIST_DATA: {
      char* raw = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &raw, &length);
      CString data(raw);
      auto* begin = reinterpret_cast<const std::uint8_t*>(data.get());
      // When no buffer came back the length counts as 0, so a null pointer gives empty bytes.
      return Value::binary(std::vector<std::uint8_t>(begin, begin + (data ? length : 0)));
    }
    // Strings and key nodes need different getters; if the getter fills in nothing, the text is
    // empty.
    default: {
      char* raw = nullptr;
      if (type == PLIST_KEY) plist_get_key_val(node, &raw);
      else plist_get_string_val(node, &raw);
      CString text(raw);
      return std::string(text ? text.get() : "");
    }
  }
}

// Counterpart of toPlist with the same depth limit, which here guards against deeply nested input.
// Nothing is returned, and `error` is set, on failure.
std::optional<Value> fromPlist(plist_t node, int depth, std::string& error) {
  if (depth > kMaxDepth) {
    error = "property list nested too deep";
    return std::nullopt;
  }
  plist_type type = plist_get_node_type(node);
  switch (type) {
    case PLIST_DICT: return dictFromPlist(node, depth, error);
    case PLIST_ARRAY: return arrayFromPlist(node, depth, error);
    case PLIST_NONE: error = "property list holds a node without a type"; return std::nullopt;
    default: return scalarFromPlist(node, type);
  }
}

}  // namespace

// The root may be of any type, a lone string included; a caller that needs a dictionary has to
// check, as UserDefaults::load does. The size limit exists because the length is passed to
// libplist as 32 bits.
std::optional<Value> readPropertyList(const Bytes& bytes, std::string* error) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    setPlistError(error, bytes.empty() ? "empty property list" : "property list too large");
    return std::nullopt;
  }
  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  // Takes ownership at once, so the tree is freed on every return below.
  PlistPtr root(raw);
  if (!root) {
    setPlistError(error, "not a property list");
    return std::nullopt;
  }
  std::string problem;
  auto value = fromPlist(root.get(), 0, problem);
  if (!value) setPlistError(error, problem);
  return value;
}

std::optional<Value> readPropertyListFile(const std::string& path, std::string* error) {
  auto bytes = readFile(path);
  if (!bytes) {
    setPlistError(error, "cannot read " + path);
    return std::nullopt;
  }
  return readPropertyList(*bytes, error);
}

std::optional<Bytes> writePropertyList(const Value& v, PlistFormat format, std::string* error) {
  std::string problem;
  PlistPtr root = toPlist(v, 0, problem);
  if (!root) {
    setPlistError(error, problem);
    return std::nullopt;
  }
  char* out = nullptr;  // the writers fill the pointer only when it starts null
  std::uint32_t length = 0;
  if (format == PlistFormat::xml) plist_to_xml(root.get(), &out, &length);
  else plist_to_bin(root.get(), &out, &length);
  if (!out) {
    setPlistError(error, "property list could not be written");
    return std::nullopt;
  }
  // Copied before the buffer goes back to libplist through the free function that matches its
  // writer.
  Bytes bytes(out, length);
  if (format == PlistFormat::xml) plist_to_xml_free(out);
  else plist_to_bin_free(out);
  return bytes;
}

}  // namespace platform
