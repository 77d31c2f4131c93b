/*
 * Carries one login reply from the decoded dictionary to its readers: responseWithDic creates a
 * shared instance and fills it through the setters, and readers use the getters. Status and
 * message are kept in the base class. There is no lock, so an instance must be filled before other
 * threads read it.
 */
#pragma once
// The reply of the password login: the session handed to the game and the real-name state.
#include <memory>
#include <optional>
#include <string>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

// responseWithDic is static and hides the base's version instead of overriding it, so callers must
// name this class to get the login fields filled.
class LoginResult : public VQBaseResponse {
 public:
  // "b" userName, "c" urserPwd, "d" sign, "e" sinceTime, "rz" rz, "ic" isCancel, "sid" sid,
  // "isck" isck, "frz" isMustRZ, "nrz" rzStatus, "lmit" lmitTime, "z" code, "x" mesage.
  static std::shared_ptr<LoginResult> responseWithDic(const platform::Value& dic);

  // The text getters return references into this object: keep the shared_ptr alive while using
  // one, and copy the text if a setter may run later.
  const std::optional<std::string>& userName() const { return userName_; }
  // Taking the value by copy and moving it in lets the temporary from textField reach the field
  // without a second string copy.
  void setUserName(std::optional<std::string> v) { userName_ = std::move(v); }
  const std::optional<std::string>& urserPwd() const { return urserPwd_; }
  void setUrserPwd(std::optional<std::string> v) { urserPwd_ = std::move(v); }
  const std::optional<std::string>& sign() const { return sign_; }
  void setSign(std::optional<std::string> v) { sign_ = std::move(v); }
  const std::optional<std::string>& sinceTime() const { return sinceTime_; }
  void setSinceTime(std::optional<std::string> v) { sinceTime_ = std::move(v); }
  const std::optional<std::string>& rz() const { return rz_; }
  void setRz(std::optional<std::string> v) { rz_ = std::move(v); }
  const std::optional<std::string>& isCancel() const { return isCancel_; }
  void setIsCancel(std::optional<std::string> v) { isCancel_ = std::move(v); }
  const std::optional<std::string>& sid() const { return sid_; }
  void setSid(std::optional<std::string> v) { sid_ = std::move(v); }
  const std::optional<std::string>& isck() const { return isck_; }
  void setIsck(std::optional<std::string> v) { isck_ = std::move(v); }
  bool isMustRZ() const { return isMustRZ_; }
  void setIsMustRZ(bool v) { isMustRZ_ = v; }
  const std::optional<std::string>& rzStatus() const { return rzStatus_; }
  void setRzStatus(std::optional<std::string> v) { rzStatus_ = std::move(v); }
  const std::optional<std::string>& lmitTime() const { return lmitTime_; }
  void setLmitTime(std::optional<std::string> v) { lmitTime_ = std::move(v); }

 private:
  std::optional<std::string> userName_;
  std::optional<std::string> urserPwd_;
  std::optional<std::string> sign_;
  std::optional<std::string> sinceTime_;
  std::optional<std::string> rz_;
  std::optional<std::string> isCancel_;
  std::optional<std::string> sid_;
  std::optional<std::string> isck_;
  // False is also what a missing "frz" gives, so a reader cannot tell an explicit no from no
  // answer.
  bool isMustRZ_ = false;
  std::optional<std::string> rzStatus_;
  std::optional<std::string> lmitTime_;
};

}  // namespace keltar
