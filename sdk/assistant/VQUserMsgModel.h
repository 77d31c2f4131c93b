#pragma once
// A message of the player's message centre. `msgId` comes from "id" (a number, null when the
// reply has none); `status` reads as true once the message is read.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

struct VQUserMsgModel {
  platform::Value msgId;
  std::string status;
  std::string title;
  std::string content;
  std::string addtime;
  std::string url;

  bool isRead() const { return platform::boolValue(platform::Value(status)); }

  // Null for anything but a dictionary.
  static std::shared_ptr<VQUserMsgModel> modelWithDictionary(const platform::Value& dic);
};

}  // namespace keltar
