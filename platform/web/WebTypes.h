#pragma once
// The values a web view hands its delegates: navigation actions, the policy decided for them,
// load errors, back-forward items and the observable properties.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpTypes.h"

namespace platform {

enum class NavigationType { linkActivated, formSubmitted, backForward, reload, formResubmitted, other };

struct NavigationAction {
  HttpRequest request;  // the URL as the web view parsed it (scheme in lower case)
  NavigationType navigationType = NavigationType::other;
  // The link asks for a new window (target "_blank"): allowed, it goes to the UI delegate.
  bool targetsNewWindow = false;
};

enum class NavigationActionPolicy { cancel, allow };
// Called once with the delegate's decision; later calls are ignored.
using DecisionHandler = std::function<void(NavigationActionPolicy)>;

enum class WebErrorCode {
  cancelled,       // stopped, or replaced by another navigation
  badURL,          // the address does not parse as a URL
  unsupportedURL,  // a scheme the web view does not load (handed to the delegate only)
  cannotConnect,
  timedOut,
  tooLarge,
  badServerResponse,
  other,
};

struct WebError {
  WebErrorCode code = WebErrorCode::other;
  std::string url;
  std::string description;
};

struct WebBackForwardItem {
  std::string url;
  std::string title;
};

struct WebBackForwardList {
  std::vector<WebBackForwardItem> items;  // oldest first
  std::optional<std::size_t> current;     // nothing before the first page loads
};

// What observers of a web view hear has changed.
enum class WebViewProperty { title, url, estimatedProgress, loading, canGoBack, canGoForward };

}  // namespace platform
