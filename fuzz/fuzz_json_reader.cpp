// The quick JSON reader against the full one on arbitrary text: whatever the quick reader
// accepts, the full reader must read to the same value with the same number kinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/JsonFastReader.h"

namespace {

bool sameTree(const platform::Value& a, const platform::Value& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (i.key() != j.key() || !sameTree(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameTree(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto quick = platform::readJsonFast(text, 64);
  if (!quick) return 0;
  try {
    if (!sameTree(*quick, platform::Value::parse(text))) std::abort();
  } catch (const std::exception&) {
    std::abort();  // the quick reader accepted what the full reader refuses
  }
  return 0;
}
