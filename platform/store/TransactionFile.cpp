/*
 * Saves store transactions to a property list and loads them again. write() converts each one with
 * entryOf and replaces the file, and read() converts the entries back with transactionOf, so the
 * two helpers must agree on keys and state numbers. A file without a usable list is renamed out of
 * the way, while a bad entry costs only itself. Nothing here locks or caches: each call works on
 * the file directly.
 */
#include "platform/store/TransactionFile.h"

#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

// The state is written as the enum's own number, and storedState maps it back through fixed cases.
// Renumbering the enum without changing those cases would make saved entries load as another state
// or be skipped.
Value entryOf(const StoredTransaction& stored) {
  const PaymentTransaction& t = stored.transaction;
  Value entry = {{"identifier", t.transactionIdentifier},
                 {"product", t.payment.productIdentifier},
                 {"state", static_cast<int>(t.transactionState)},
                 {"date", t.transactionDate}};
  if (t.error) {
    entry["errorCode"] = t.error->code;
    entry["errorMessage"] = t.error->localizedDescription;
  }
  if (stored.approveAt) entry["approveAt"] = *stored.approveAt;
  return entry;
}

std::optional<TransactionState> storedState(const Value* state) {
  // A number outside 1 to 4 gives no state, which makes transactionOf reject the entry.
  switch (intValue(state)) {
    case 1: return TransactionState::purchased;
    case 2: return TransactionState::failed;
    case 3: return TransactionState::restored;
    case 4: return TransactionState::deferred;
    default: return std::nullopt;
  }
}

std::optional<StoredTransaction> transactionOf(const Value& entry) {
  std::optional<std::string> identifier = textValue(member(entry, "identifier"));
  std::optional<std::string> product = textValue(member(entry, "product"));
  std::optional<TransactionState> state = storedState(member(entry, "state"));
  if (!identifier || identifier->empty() || !product || product->empty() || !state) return std::nullopt;
  StoredTransaction stored;
  PaymentTransaction& t = stored.transaction;
  t.transactionIdentifier = *identifier;
  t.payment.productIdentifier = *product;
  t.transactionState = *state;
  t.transactionDate = doubleValue(member(entry, "date"));
  // A failed transaction gets an error object even when its error keys are absent; a missing
  // message becomes empty text. For other states, error keys in the file are ignored.
  if (*state == TransactionState::failed) {
    t.error = StoreError{static_cast<int>(intValue(member(entry, "errorCode"))),
                         textValue(member(entry, "errorMessage")).value_or("")};
  }
  if (*state == TransactionState::deferred) stored.approveAt = doubleValue(member(entry, "approveAt"));
  return stored;
}

void moveAside(const std::filesystem::path& file, const std::string& reason) {
  log(LogLevel::error, "Store: " + file.string() + " is unreadable (" + reason + "); moved aside");
  std::error_code ec;
  // The error_code overload keeps a failed rename from throwing, and the result is ignored, so
  // loading goes on with an empty list either way.
  std::filesystem::rename(file, file.string() + ".unreadable", ec);
}

}  // namespace

std::filesystem::path TransactionFile::path() { return dataDirectory() / "store" / "transactions.plist"; }

std::vector<StoredTransaction> TransactionFile::read() {
  std::vector<StoredTransaction> transactions;
  const std::filesystem::path file = path();
  std::error_code ec;
  // A file that does not exist yet is a normal start, so it gives an empty list without a log
  // line.
  if (!std::filesystem::exists(file, ec)) return transactions;
  std::string error;
  std::optional<Value> contents = readPropertyListFile(file.string(), &error);
  const Value* list = contents ? member(*contents, "transactions") : nullptr;
  if (!list || !list->is_array()) {
    // The reader's error text explains only a failed read. When the file was read but holds no
    // list, a fixed reason is given instead.
    moveAside(file, contents ? "no transactions list" : error);
    return transactions;
  }
  for (const Value& entry : *list) {
    if (std::optional<StoredTransaction> stored = transactionOf(entry)) {
      transactions.push_back(std::move(*stored));
    } else {
      log(LogLevel::warning, "Store: an unreadable entry of " + file.string() + " was skipped");
    }
  }
  return transactions;
}

bool TransactionFile::write(const std::vector<StoredTransaction>& transactions) {
  Value list = Value::array();
  for (const StoredTransaction& stored : transactions) {
    if (stored.transaction.transactionState != TransactionState::purchasing) list.push_back(entryOf(stored));
  }
  // The "transactions" key is written even for an empty list. Without it, read() would treat the
  // file as unreadable and move it aside.
  std::optional<Bytes> bytes = writePropertyList(Value{{"transactions", list}}, PlistFormat::xml);
  const std::filesystem::path file = path();
  std::error_code ec;
  // A failure to create the directory is not examined here; the return value depends only on the
  // serialised bytes and the file write.
  std::filesystem::create_directories(file.parent_path(), ec);
  return bytes && writeFileAtomically(file.string(), *bytes);
}

}  // namespace platform
