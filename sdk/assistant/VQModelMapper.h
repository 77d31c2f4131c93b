#pragma once
// Rows of the user center's lists from the dictionaries of a reply: every model class has
// `static std::shared_ptr<T> modelWithDictionary(const platform::Value&)`, which gives null for
// anything but a dictionary.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace keltar {

// The text form of `key` in `dic`; empty when it has none.
inline std::string modelText(const platform::Value& dic, const char* key) {
  return platform::textValue(platform::member(dic, key)).value_or("");
}

// The models of the dictionaries in `list`; entries of other kinds are skipped, and anything but
// an array gives none.
template <class T>
std::vector<std::shared_ptr<T>> modelArray(const platform::Value* list) {
  std::vector<std::shared_ptr<T>> models;
  if (!list || !list->is_array()) return models;
  for (const auto& entry : *list) {
    if (auto model = T::modelWithDictionary(entry)) models.push_back(std::move(model));
  }
  return models;
}

}  // namespace keltar
