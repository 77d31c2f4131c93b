/*
 * Signs purchase statements with HMAC-SHA256 and checks them again, with a key of at least
 * kMinimumKeyLength bytes. sign() serialises the fields to JSON, computes the HMAC of those bytes
 * and wraps both as Base64 in an outer object. verify() undoes this in the opposite order and
 * reads the purchase fields only once the signature matches. keyFromSettingsFile supplies a key
 * that passes the same length check as both of them.
 */
#include "platform/store/StoreReceipt.h"

#include <array>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/InstalledData.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

std::string hmacSha256(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  // HMAC stores the digest's real size here, 32 bytes for SHA-256, while the buffer has room for
  // the largest digest. The string is built with this length because a digest may contain zero
  // bytes.
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data(), &length);
  return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

std::optional<StoreReceipt> fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

std::optional<std::string> memberText(const Value& object, std::string_view key) {
  const Value* v = member(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

}  // namespace

std::optional<Bytes> StoreReceipt::sign(std::string_view key) const {
  if (key.size() < kMinimumKeyLength) return std::nullopt;
  Value payload = {{"product_id", productId},
                   {"transaction_id", transactionId},
                   {"purchase_time", purchaseTime},
                   {"bundle_id", bundleId}};
  std::optional<std::string> payloadJson = writeJson(payload);
  if (!payloadJson) return std::nullopt;
  // The same payloadJson string is both encoded and signed. The signature covers the JSON bytes,
  // not their Base64 text, so verify() must decode before it computes the HMAC.
  Value receipt = {{"payload", Base64::encode(*payloadJson, Base64::Lines::unbroken)},
                   {"signature", Base64::encode(hmacSha256(key, *payloadJson), Base64::Lines::unbroken)}};
  return writeJson(receipt);
}

std::optional<StoreReceipt> StoreReceipt::verify(std::string_view receipt, std::string_view key,
                                                 std::string* error) {
  if (key.size() < kMinimumKeyLength) return fail(error, "store key too short");
  std::optional<Value> outer = parseJson(receipt);
  if (!outer || !outer->is_object()) return fail(error, "receipt is not a JSON object");
  std::optional<std::string> payloadText = memberText(*outer, "payload");
  std::optional<std::string> signatureText = memberText(*outer, "signature");
  if (!payloadText || !signatureText) return fail(error, "receipt without payload or signature");
  std::optional<std::string> payloadJson = Base64::decode(*payloadText);
  std::optional<std::string> signature = Base64::decode(*signatureText);
  if (!payloadJson || !signature) return fail(error, "receipt fields are not Base64");
  // Computed over the decoded bytes as received. Parsing and writing the JSON again could change
  // spacing or member order, and a valid signature would then no longer match.
  std::string expected = hmacSha256(key, *payloadJson);
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // buffers, and a shorter signature would be read past its end. Its running time does not depend
  // on where the bytes differ, unlike that of an ordinary comparison.
  if (signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return fail(error, "receipt signature does not match");
  }
  std::optional<Value> payload = parseJson(*payloadJson);
  if (!payload || !payload->is_object()) return fail(error, "receipt payload is not a JSON object");
  StoreReceipt result;
  std::optional<std::string> product = memberText(*payload, "product_id");
  std::optional<std::string> transaction = memberText(*payload, "transaction_id");
  std::optional<std::string> bundle = memberText(*payload, "bundle_id");
  const Value* time = member(*payload, "purchase_time");
  // The time must be a JSON integer: 1000 is accepted, "1000" and 1000.5 are not. The three texts
  // must be present but may be empty.
  if (!product || !transaction || !bundle || !time || !time->is_number_integer()) {
    return fail(error, "receipt payload misses a field");
  }
  result.productId = *product;
  result.transactionId = *transaction;
  result.bundleId = *bundle;
  result.purchaseTime = intValue(*time);
  return result;
}

std::optional<std::string> StoreReceipt::keyFromSettingsFile(const std::filesystem::path& plist,
                                                             std::string* error) {
  std::string readError;
  std::optional<Value> settings = readPropertyListFile(plist.string(), &readError);
  if (!settings) {
    if (error) *error = "cannot read " + plist.string() + ": " + readError;
    return std::nullopt;
  }
  std::optional<std::string> key = memberText(*settings, "STORE_RECEIPT_KEY");
  // Checking the length here reports a short key together with its file, before sign() or verify()
  // would refuse it. A key of 15 bytes is refused, one of 16 is accepted.
  if (!key || key->size() < kMinimumKeyLength) {
    if (error) *error = plist.string() + ": STORE_RECEIPT_KEY missing or shorter than 16 characters";
    return std::nullopt;
  }
  return key;
}

std::filesystem::path StoreReceipt::defaultSettingsFile() { return installedDataFile("StoreSimulation.plist"); }

}  // namespace platform
