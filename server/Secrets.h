#pragma once
// Password hashes, credentials, random codes.
//
// Passwords are stored only as argon2id hashes (libsodium crypto_pwhash_str) with the
// library's "interactive" limits (2 passes, 64 MiB): slow enough for an offline attack to cost,
// fast enough for a test run. Credentials and session ids are random; credentials are stored
// only as their SHA-256.
#include <optional>
#include <string>
#include <string_view>

namespace keltar::devserver {

// Each hash holds 64 MiB while it runs, so at most a few run at once in the process (the rest wait
// their turn): memory stays bounded whatever the number of cores or callers.
std::optional<std::string> hashPassword(std::string_view password);
bool verifyPassword(const std::string& hash, std::string_view password);
inline constexpr int kDefaultConcurrentHashes = 2;
void setConcurrentHashLimit(int limit);  // at least 1

// A new credential handed to the client in place of its password: 16 letters and digits.
std::string newCredential();
// True for the current form and for the earlier "kc_" and 48 hex digits still saved on devices.
bool looksLikeCredential(std::string_view text);

// Random lower-case hex of `bytes` random bytes.
std::string randomHex(std::size_t bytes);
// `count` random decimal digits.
std::string randomDigits(std::size_t count);
// SHA-256 of the text as lower-case hex.
std::string sha256Hex(std::string_view text);
// Equal texts, compared in time that does not depend on where they differ.
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace keltar::devserver
