#pragma once
// The application's receipt: the file where the store leaves the signed receipt (StoreReceipt
// bytes) of the latest purchase, for the app to read whole and hand to its server.
#include <filesystem>
#include <string>

#include "platform/store/StoreReceipt.h"

namespace platform {

// "store/receipt" in the data directory; the file exists once a purchase has been made.
std::filesystem::path appStoreReceiptPath();

// Signs `receipt` with the key of `settingsFile` (StoreReceipt::keyFromSettingsFile) and replaces
// the receipt file atomically. False, with the reason in `error`, when the key cannot be read or
// the file cannot be written.
bool writeAppReceipt(const StoreReceipt& receipt, const std::filesystem::path& settingsFile,
                     std::string* error);

// The app's "CFBundleIdentifier", or "unidentified.app" when its information dictionary has none.
std::string receiptBundleIdentifier();

}  // namespace platform
