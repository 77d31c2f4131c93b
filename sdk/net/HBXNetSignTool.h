#pragma once
// The client of the scrambled calls (account, session, role, payment): posts a parameter
// dictionary in the SDK's body format to the API base URL followed by a path and hands back the
// decoded reply. Every callback runs on the main loop.
//
// Any reply body, whatever the status or content type, goes to success: decoded, or nothing when
// it does not decode. Only a request that brought no body (no connection, time-out, empty reply)
// goes to failure.
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpTypes.h"

namespace keltar {

class HBXNetSignTool {
 public:
  using Success = std::function<void(std::optional<platform::Value> reply)>;
  using Failure = std::function<void(platform::HttpError error)>;

  static constexpr platform::Seconds timeout = 10.0;

  static HBXNetSignTool& sharedTool();

  // Starts the request and returns at once. A dictionary the codec cannot encode is still
  // posted, with an empty body.
  void PostWithURLString(const std::string& path, const platform::Value& parameters, Success success,
                         Failure failure) const;

  HBXNetSignTool(const HBXNetSignTool&) = delete;
  HBXNetSignTool& operator=(const HBXNetSignTool&) = delete;

 private:
  friend struct platform::SingletonAccess;
  HBXNetSignTool() = default;
};

}  // namespace keltar
