#pragma once
// An activity or guide of the game: its category word, title, page address, date text and
// picture address (empty when it has no picture).
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

struct VQSuHomeMsgModel {
  std::string tag;
  std::string post_title;
  std::string url;
  std::string time;
  std::string pic;

  // Null for anything but a dictionary.
  static std::shared_ptr<VQSuHomeMsgModel> modelWithDictionary(const platform::Value& dic);
};

}  // namespace keltar
