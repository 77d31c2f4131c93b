#pragma once
// The reply of the real-name check.
#include <memory>
#include <optional>
#include <string>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class rzResult : public VQBaseResponse {
 public:
  // "frz" isMustRZ, "nrz" rzStatus, "lmit" lmitTime, "z" code, "b" mesage.
  static std::shared_ptr<rzResult> responseWithDic(const platform::Value& dic);

  bool isMustRZ() const { return isMustRZ_; }
  void setIsMustRZ(bool v) { isMustRZ_ = v; }
  const std::optional<std::string>& rzStatus() const { return rzStatus_; }
  void setRzStatus(std::optional<std::string> v) { rzStatus_ = std::move(v); }
  const std::optional<std::string>& lmitTime() const { return lmitTime_; }
  void setLmitTime(std::optional<std::string> v) { lmitTime_ = std::move(v); }

 private:
  bool isMustRZ_ = false;
  std::optional<std::string> rzStatus_;
  std::optional<std::string> lmitTime_;
};

}  // namespace keltar
