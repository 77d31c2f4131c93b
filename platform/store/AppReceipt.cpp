/*
 * Builds, signs and stores the receipt file of the latest purchase, and supplies the bundle
 * identifier that goes into it. Writing goes key, signature, directory, file, and stops at the
 * first of these that yields nothing, leaving the old receipt in place.
 */
#include "platform/store/AppReceipt.h"

#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

std::filesystem::path appStoreReceiptPath() { return dataDirectory() / "store" / "receipt"; }

bool writeAppReceipt(const StoreReceipt& receipt, const std::filesystem::path& settingsFile,
                     std::string* error) {
  std::optional<std::string> key = StoreReceipt::keyFromSettingsFile(settingsFile, error);
  if (!key) return false;
  std::optional<Bytes> bytes = receipt.sign(*key);
  if (!bytes) {
    if (error) *error = "the receipt cannot be signed (a text is not valid UTF-8)";
    return false;
  }
  const std::filesystem::path path = appStoreReceiptPath();
  std::error_code ec;
  // This overload reports through `ec` instead of throwing; the result that decides is that of the
  // write below.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!writeFileAtomically(path.string(), *bytes)) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::string receiptBundleIdentifier() {
  std::optional<std::string> identifier =
      textValue(member(Bundle::main()->infoDictionary(), "CFBundleIdentifier"));
  // An identifier that is present but empty counts as missing.
  return identifier && !identifier->empty() ? *identifier : "unidentified.app";
}

}  // namespace platform
