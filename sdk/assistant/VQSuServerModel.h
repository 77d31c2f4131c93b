#pragma once
// A row of the open-server list: the server's name and its opening day and hour, as received.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace keltar {

struct VQSuServerModel {
  std::string servername;
  std::string day;
  std::string hour;

  // Null for anything but a dictionary.
  static std::shared_ptr<VQSuServerModel> modelWithDictionary(const platform::Value& dic);
};

}  // namespace keltar
