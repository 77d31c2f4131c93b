#pragma once
// The base of the SDK's reply models: the server's status and message of a decoded reply.
// Each model class copies named entries of a reply dictionary into named fields with its own
// responseWithDic; any JSON type is accepted (a wrong type or a missing key leaves a field absent).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace keltar {

class VQBaseResponse {
 public:
  VQBaseResponse() = default;
  virtual ~VQBaseResponse() = default;

  // A new empty instance; the dictionary is not read.
  static std::shared_ptr<VQBaseResponse> responseWithDic(const platform::Value& dic);

  const std::optional<std::string>& code() const { return code_; }
  void setCode(std::optional<std::string> code) { code_ = std::move(code); }
  const std::optional<std::string>& mesage() const { return mesage_; }
  void setMesage(std::optional<std::string> mesage) { mesage_ = std::move(mesage); }

 protected:
  // The text form of dic's entry `key` (a number as its decimal text); absent otherwise.
  static std::optional<std::string> textField(const platform::Value& dic, std::string_view key);
  // The boolean rule of "frz"-style entries; false when missing.
  static bool boolField(const platform::Value& dic, std::string_view key);

 private:
  std::optional<std::string> code_;
  std::optional<std::string> mesage_;
};

}  // namespace keltar
