#pragma once
// Short names of navigation types and web error codes, for the records web view tests compare.
#include "platform/web/WebView.h"

namespace platform::testing {

inline const char* typeName(NavigationType type) {
  switch (type) {
    case NavigationType::linkActivated: return "link";
    case NavigationType::backForward: return "backForward";
    case NavigationType::reload: return "reload";
    case NavigationType::other: return "other";
    default: return "form";
  }
}

inline const char* codeName(WebErrorCode code) {
  switch (code) {
    case WebErrorCode::cancelled: return "cancelled";
    case WebErrorCode::badURL: return "badURL";
    case WebErrorCode::unsupportedURL: return "unsupportedURL";
    case WebErrorCode::cannotConnect: return "cannotConnect";
    default: return "other";
  }
}

}  // namespace platform::testing
