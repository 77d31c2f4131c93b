#pragma once
// The C options as the SDK's set-up takes them. A caller's struct may be older (smaller) or newer
// (larger) than this library's: the fields both know are read, the rest keep their defaults.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "keltar/SDKOptions.h"
#include "keltar/keltar.h"

namespace keltar::capi {

void initOptions(keltar_options& options);
// The caller's options over the defaults; nothing, with the reason, for a struct that is missing,
// too small to hold the required fields or of a newer interface version.
std::optional<keltar_options> readOptions(const keltar_options* given, std::string* why);
SDKOptions sdkOptions(const keltar_options& options);

// Copies a caller's versioned struct of type T (its first field is struct_size) over a zeroed
// one: nothing for a NULL pointer or a size below `minimum`.
template <class T>
std::optional<T> readStruct(const T* given, std::size_t minimum) {
  if (!given || given->struct_size < minimum) return std::nullopt;
  T out;
  std::memset(&out, 0, sizeof out);
  std::memcpy(&out, given, std::min<std::size_t>(given->struct_size, sizeof out));
  out.struct_size = sizeof out;
  return out;
}

}  // namespace keltar::capi
