#pragma once
// The delegates of a web view. Both are held weakly; every call runs on the main loop, after the
// call that caused it has returned.
#include <memory>

#include "platform/web/WebTypes.h"

namespace platform {

class WebView;

class WebNavigationDelegate {
 public:
  virtual ~WebNavigationDelegate() = default;
  // Asked before every navigation (the first load, links, back and forward, reloads); nothing
  // loads until `decisionHandler` is called. Without a delegate every navigation is allowed.
  virtual void webViewDecidePolicyForNavigationAction(WebView&, const NavigationAction&,
                                                      DecisionHandler decisionHandler) {
    decisionHandler(NavigationActionPolicy::allow);
  }
  // An allowed navigation has begun; it ends with exactly one of finish or fail.
  virtual void webViewDidStartProvisionalNavigation(WebView&) {}
  virtual void webViewDidFinishNavigation(WebView&) {}
  virtual void webViewDidFailNavigation(WebView&, const WebError&) {}
};

class WebUIDelegate {
 public:
  virtual ~WebUIDelegate() = default;
  // An allowed navigation that targets a new window: the web view to load it in, or null to drop
  // it (the default).
  virtual std::shared_ptr<WebView> webViewCreateWebView(WebView&, const NavigationAction&) { return nullptr; }
};

}  // namespace platform
