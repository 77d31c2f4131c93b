#pragma once
// The reply of the two registrations: the account created and its password. `sign` and
// `sinceTime` exist for callers that read them but no reply fills them.
#include <memory>
#include <optional>
#include <string>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class RegisterResult : public VQBaseResponse {
 public:
  // "b" userName, "c" userPwd, "z" code, "d" mesage.
  static std::shared_ptr<RegisterResult> responseWithDic(const platform::Value& dic);

  const std::optional<std::string>& userName() const { return userName_; }
  void setUserName(std::optional<std::string> v) { userName_ = std::move(v); }
  const std::optional<std::string>& userPwd() const { return userPwd_; }
  void setUserPwd(std::optional<std::string> v) { userPwd_ = std::move(v); }
  const std::optional<std::string>& sign() const { return sign_; }
  void setSign(std::optional<std::string> v) { sign_ = std::move(v); }
  const std::optional<std::string>& sinceTime() const { return sinceTime_; }
  void setSinceTime(std::optional<std::string> v) { sinceTime_ = std::move(v); }

 private:
  std::optional<std::string> userName_;
  std::optional<std::string> userPwd_;
  std::optional<std::string> sign_;
  std::optional<std::string> sinceTime_;
};

}  // namespace keltar
