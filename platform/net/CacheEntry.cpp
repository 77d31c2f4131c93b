/*
 * Turns a cached reply into one string of bytes and back. Both directions walk the same fields in
 * the same order: magic, URL, expiry, status, header count, name and value pairs, body. A change
 * to one side therefore needs the same change on the other. Numbers are copied in the machine's
 * own byte order, so the form suits a local cache, not exchange between unlike machines.
 */
#include "platform/net/CacheEntry.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view magic = "KLTRCACHE1\n";

template <class T>
void appendRaw(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

// Puts an eight-byte length before the text, so text may hold any byte, zeros included; "abc"
// takes 11 bytes.
void appendText(std::string& out, std::string_view text) {
  appendRaw<std::uint64_t>(out, text.size());
  out.append(text);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  template <class T>
  bool raw(T& value) {
    if (rest_.size() < sizeof(T)) return false;
    std::memcpy(&value, rest_.data(), sizeof(T));
    rest_.remove_prefix(sizeof(T));
    return true;
  }

  bool text(std::string& value) {
    std::uint64_t size = 0;
    // The length is checked against the bytes left before anything is allocated, so a damaged
    // length fails here.
    if (!raw(size) || size > rest_.size()) return false;
    value.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }

  bool skip(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::size_t CacheEntry::cost() const {
  std::size_t total = url.size() + response.body.size();
  for (const auto& [name, value] : response.headers) total += name.size() + value.size();
  return total;
}

std::string CacheEntry::serialize() const {
  std::string out(magic);
  appendText(out, url);
  appendRaw<double>(out, expiresAt);
  appendRaw<std::int64_t>(out, response.status);
  appendRaw<std::uint64_t>(out, response.headers.size());
  for (const auto& [name, value] : response.headers) {
    appendText(out, name);
    appendText(out, value);
  }
  appendText(out, response.body);
  return out;
}

std::optional<CacheEntry> CacheEntry::deserialize(const std::string& bytes) {
  Reader reader(bytes);
  CacheEntry entry;
  std::int64_t status = 0;
  std::uint64_t headerCount = 0;
  if (!reader.skip(magic) || !reader.text(entry.url) || !reader.raw(entry.expiresAt) || !reader.raw(status) ||
      !reader.raw(headerCount)) {
    return std::nullopt;
  }
  entry.response.status = static_cast<long>(status);
  // The count is not used to reserve memory: a wrong one just runs until a read fails, as each
  // pair uses up at least 16 bytes.
  for (std::uint64_t i = 0; i < headerCount; ++i) {
    std::string name;
    std::string value;
    if (!reader.text(name) || !reader.text(value)) return std::nullopt;
    entry.response.headers.emplace_back(std::move(name), std::move(value));
  }
  // Bytes left over after the body also reject the entry.
  if (!reader.text(entry.response.body) || !reader.atEnd()) return std::nullopt;
  return entry;
}

}  // namespace platform
