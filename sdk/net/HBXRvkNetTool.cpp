#include "sdk/net/HBXRvkNetTool.h"

#include <array>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/net/HttpSession.h"
#include "sdk/protocol/EndpointTable.h"

namespace keltar {
namespace {

constexpr std::array<std::string_view, 4> acceptedTypes = {"application/json", "text/json", "text/javascript",
                                                           "text/html"};

// Anything but an object gives no fields, hence an empty body or an unchanged GET URL.
std::string formFields(const platform::Value& parameters) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (parameters.is_object()) {
    for (const auto& [key, value] : parameters.items()) {
      if (auto text = platform::textValue(value)) fields.emplace_back(key, std::move(*text));
    }
  }
  return platform::formEncode(fields);
}

platform::HttpError refusal(std::string description) {
  return {platform::HttpErrorCode::badServerResponse, std::move(description)};
}

// Compares the whole text exactly, so a type differing in letter case or carrying parameters would
// not match.
bool isAcceptedType(const std::optional<std::string>& type) {
  if (!type) return false;
  for (const auto accepted : acceptedTypes) {
    if (*type == accepted) return true;
  }
  return false;
}

// The parsed reply, or the reason it is refused.
std::variant<platform::Value, platform::HttpError> validate(const platform::HttpResponse& response) {
  // Order matters: the first failing check supplies the error, so a 404 with an HTML page is
  // reported by its status, not as a JSON parse failure.
  if (response.error) return *response.error;
  if (response.status < 200 || response.status > 299) {
    return refusal("request failed with status " + std::to_string(response.status));
  }
  const auto type = response.mimeType();
  if (!isAcceptedType(type)) {
    return refusal(type ? "unacceptable content type: " + *type : std::string("reply without a content type"));
  }
  std::string parseError;
  if (auto reply = platform::parseJson(response.body, &parseError)) return std::move(*reply);
  return refusal("reply is not JSON: " + parseError);
}

}  // namespace

HBXRvkNetTool& HBXRvkNetTool::sharedTool() { return platform::processSingleton<HBXRvkNetTool>(); }

void HBXRvkNetTool::PostWithURLString(const std::string& path, const platform::Value& parameters, Success success,
                                      Failure failure) const {
  requestWithURLString(EndpointTable::url(path), parameters, methodPost, std::move(success), std::move(failure));
}

void HBXRvkNetTool::requestWithURLString(const std::string& url, const platform::Value& parameters,
                                         std::int64_t method, Success success, Failure failure) const {
  platform::HttpRequest request;
  const std::string fields = formFields(parameters);
  if (method == methodPost) {
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}};
    request.body = fields;
  } else if (method == methodGet) {
    request.method = "GET";
    // With fields "a=1", a URL "u" becomes "u?a=1" and "u?b=2" becomes "u?b=2&a=1".
    request.url = fields.empty() ? url : url + (url.find('?') == std::string::npos ? "?" : "&") + fields;
  } else {
    return;
  }

  platform::HttpSession::shared().send(
      std::move(request),
      [success = std::move(success), failure = std::move(failure)](platform::HttpResponse response) {
        auto outcome = validate(response);
        if (auto* reply = std::get_if<platform::Value>(&outcome)) {
          if (success) success(std::move(*reply));
        } else if (failure) {
          // The variant has two alternatives and get_if has ruled out the value, so std::get finds
          // the error here.
          failure(std::get<platform::HttpError>(std::move(outcome)));
        }
      });
}

}  // namespace keltar
