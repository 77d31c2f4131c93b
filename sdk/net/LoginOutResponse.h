#pragma once
// The reply model of the logout report: status and message only. The file carries a suffix so
// that it does not collide with the facade's logout operation of the same name.
#include <memory>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class LoginOut : public VQBaseResponse {
 public:
  // "z" code, "b" mesage.
  static std::shared_ptr<LoginOut> responseWithDic(const platform::Value& dic);
};

}  // namespace keltar
