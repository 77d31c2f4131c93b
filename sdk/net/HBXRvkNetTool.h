#pragma once
// The client of the plain calls (the user center's content lists, one SMS request): sends
// parameters as form fields and hands back the parsed JSON reply. Every callback runs on the
// main loop. No timeout of its own: the session's default applies.
//
// A reply reaches success only with a status of 200-299, a content type of "application/json",
// "text/json", "text/javascript" or "text/html", and a JSON body (an object or an array). A reply
// without a content type is refused like one of another type. Anything else reaches failure
// with an error that says which check refused it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpTypes.h"

namespace keltar {

class HBXRvkNetTool {
 public:
  using Success = std::function<void(platform::Value reply)>;
  using Failure = std::function<void(platform::HttpError error)>;

  static constexpr std::int64_t methodPost = 0;
  static constexpr std::int64_t methodGet = 1;

  static HBXRvkNetTool& sharedTool();

  // requestWithURLString with the API base URL followed by `path`, as a POST.
  void PostWithURLString(const std::string& path, const platform::Value& parameters, Success success,
                         Failure failure) const;

  // Method 0 posts the parameters as a form body, 1 sends them as the query of a GET; any other
  // method sends nothing and calls neither callback. Each member of `parameters` becomes a field:
  // a text as it is, a number (or boolean) in its text form; members without a text form (null,
  // arrays, objects) are left out.
  void requestWithURLString(const std::string& url, const platform::Value& parameters, std::int64_t method,
                            Success success, Failure failure) const;

  HBXRvkNetTool(const HBXRvkNetTool&) = delete;
  HBXRvkNetTool& operator=(const HBXRvkNetTool&) = delete;

 private:
  friend struct platform::SingletonAccess;
  HBXRvkNetTool() = default;
};

}  // namespace keltar
