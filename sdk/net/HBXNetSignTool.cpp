#include "sdk/net/HBXNetSignTool.h"

#include <utility>

#include "platform/net/HttpSession.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/EndpointTable.h"

namespace keltar {
namespace {

// A transport error is passed on unchanged; without one the body was empty, so a 204 reply becomes
// "empty reply body (status 204)".
platform::HttpError errorOf(const platform::HttpResponse& response) {
  if (response.error) return *response.error;
  return {platform::HttpErrorCode::badServerResponse,
          "empty reply body (status " + std::to_string(response.status) + ")"};
}

}  // namespace

HBXNetSignTool& HBXNetSignTool::sharedTool() { return platform::processSingleton<HBXNetSignTool>(); }

void HBXNetSignTool::PostWithURLString(const std::string& path, const platform::Value& parameters, Success success,
                                       Failure failure) const {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = EndpointTable::url(path);
  request.timeout = timeout;
  request.headers = {{"Content-Type", "text/html"}};
  request.body = DecodeGzipBase64::codingJSON(parameters).value_or(platform::Bytes());

  platform::HttpSession::shared().send(
      std::move(request),
      [success = std::move(success), failure = std::move(failure)](platform::HttpResponse response) {
        if (!response.error && !response.body.empty()) {
          // Replies are small: decoding them here, on the main loop, costs microseconds.
          auto reply = DecodeGzipBase64::decodingJSON(response.body);
          // Either callback may be empty, and calling an empty std::function would throw.
          if (success) success(std::move(reply));
        } else if (failure) {
          failure(errorOf(response));
        }
      });
}

}  // namespace keltar
