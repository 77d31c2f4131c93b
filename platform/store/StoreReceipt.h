#pragma once
// A receipt of the simulated store: its signed statement of one purchase.
//
// Receipt bytes (what the store writes as the application's receipt), compact JSON:
//   {"payload":"<Base64 of the payload JSON>","signature":"<Base64 of HMAC-SHA256 over the payload JSON>"}
// Payload JSON: {"product_id":"…","transaction_id":"…","purchase_time":<milliseconds since 1970>,
//                "bundle_id":"…"}
// Base64 is the standard alphabet with padding and no line breaks. The HMAC key is shared by the
// store simulation and the operator emulator only; it is the setting "STORE_RECEIPT_KEY" of
// StoreSimulation.plist (installed beside the SDK bundle), never part of the SDK's bundle.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

struct StoreReceipt {
  std::string productId;
  std::string transactionId;
  std::int64_t purchaseTime = 0;  // milliseconds since 1970
  std::string bundleId;

  // Keys shorter than this are refused when signing and verifying.
  static constexpr std::size_t kMinimumKeyLength = 16;

  // The receipt bytes, signed with `key`; nothing when the key is too short or a text is not
  // valid UTF-8.
  std::optional<Bytes> sign(std::string_view key) const;

  // The statement of a receipt whose signature is valid for `key`; nothing, with the reason in
  // `error`, for anything else (malformed bytes, a wrong or missing signature, missing fields).
  static std::optional<StoreReceipt> verify(std::string_view receipt, std::string_view key,
                                            std::string* error = nullptr);

  // "STORE_RECEIPT_KEY" of a store settings file; nothing, with the reason, when the file or the
  // key is missing or the key is too short.
  static std::optional<std::string> keyFromSettingsFile(const std::filesystem::path& plist,
                                                        std::string* error = nullptr);
  // StoreSimulation.plist of the installed data (the default of the store and of the emulator).
  static std::filesystem::path defaultSettingsFile();

  bool operator==(const StoreReceipt&) const = default;
};

}  // namespace platform
