#include "server/Secrets.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <openssl/evp.h>
#include <sodium.h>

namespace keltar::devserver {

namespace {

// The static local runs sodium_init once, at the first call, even when several threads arrive
// together.
void initialiseSodium() {
  static const int ready = sodium_init();
  (void)ready;
}

std::string hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: byte 0x3f gives "3", then "f".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Lets at most `limit` hashes run at once.
class HashGate {
 public:
  void setLimit(int limit) {
    std::lock_guard lock(mutex_);
    limit_ = std::max(limit, 1);
    changed_.notify_all();
  }
  template <class F>
  auto run(F&& f) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return running_ < limit_; });
      ++running_;
    }
    struct Leave {
      HashGate& gate;
      ~Leave() {
        std::lock_guard lock(gate.mutex_);
        --gate.running_;
        gate.changed_.notify_one();
      }
    } leave{*this};
    return f();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int limit_ = kDefaultConcurrentHashes;
  int running_ = 0;
};

HashGate& hashGate() {
  static HashGate gate;
  return gate;
}

// Credentials are 16 letters and digits (about 95 bits), short enough for the SDK's password
// field. Devices may still hold the earlier form, "kc_" and 48 hex digits.
constexpr std::string_view kCredentialSymbols =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kCredentialLength = 16;
constexpr std::string_view kOldCredentialPrefix = "kc_";
constexpr std::size_t kOldCredentialHexDigits = 48;

bool isAlphanumeric(char c) { return kCredentialSymbols.find(c) != std::string_view::npos; }
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isOldCredential(std::string_view text) {
  if (text.size() != kOldCredentialPrefix.size() + kOldCredentialHexDigits) return false;
  if (text.substr(0, kOldCredentialPrefix.size()) != kOldCredentialPrefix) return false;
  std::string_view digits = text.substr(kOldCredentialPrefix.size());
  return std::all_of(digits.begin(), digits.end(), isLowerHex);
}

}  // namespace

std::optional<std::string> hashPassword(std::string_view password) {
  initialiseSodium();
  char hash[crypto_pwhash_STRBYTES];
  bool made = hashGate().run([&] {
    return crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
  });
  if (!made) return std::nullopt;
  return std::string(hash);
}

bool verifyPassword(const std::string& hash, std::string_view password) {
  initialiseSodium();
  return hashGate().run(
      [&] { return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0; });
}

void setConcurrentHashLimit(int limit) { hashGate().setLimit(limit); }

std::string newCredential() {
  initialiseSodium();
  std::string out;
  out.reserve(kCredentialLength);
  for (std::size_t i = 0; i < kCredentialLength; ++i) {
    out += kCredentialSymbols[randombytes_uniform(static_cast<std::uint32_t>(kCredentialSymbols.size()))];
  }
  return out;
}

bool looksLikeCredential(std::string_view text) {
  if (text.size() == kCredentialLength) return std::all_of(text.begin(), text.end(), isAlphanumeric);
  return isOldCredential(text);
}

std::string randomHex(std::size_t bytes) {
  initialiseSodium();
  std::string buffer(bytes, '\0');
  randombytes_buf(buffer.data(), buffer.size());
  return hex(reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
}

std::string randomDigits(std::size_t count) {
  initialiseSodium();
  std::string out;
  // Built as text, so leading zeros stay: "004217" keeps six digits.
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + randombytes_uniform(10));
  return out;
}

std::string sha256Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return hex(digest.data(), length);
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
  // The sizes are compared first because sodium_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace keltar::devserver
