#pragma once
// What a player sees on the screen: the views a script names (by identifier or by the text
// they show), whether a finger can reach them, and the toasts and alerts that come and go.
// Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/web/WebView.h"
#include "sdk/facade/ShownViews.h"

namespace demo {

// Views are found as keltar/Automation.h finds them.
using keltar::automation::findTarget;
using keltar::automation::isReachable;
using keltar::automation::isShown;
using keltar::automation::shownText;

// The front-most web view a finger can reach (its page in front of the player), or null; null
// too while that page is being replaced.
std::shared_ptr<platform::WebView> frontPage();
// The page's text contains `text`.
bool pageShows(const platform::WebView& page, const std::string& text);
// The page has a link or a submit button showing `text`.
bool pageOffersTap(const platform::WebView& page, const std::string& text);
// Follows the link, or sends the form of the submit button, that shows `text`.
bool tapOnPage(platform::WebView& page, const std::string& text);
// The first editable form field named `name` on the page.
std::optional<platform::WebFormField> pageField(const platform::WebView& page, const std::string& name);

// Reports each toast and alert once, when it first shows, and each URL opened outside the app.
class ScreenWatcher {
 public:
  // "toast: TEXT", "alert: TITLE: MESSAGE [BUTTONS]" and "opened: URL" lines for what has
  // appeared since the last call.
  std::vector<std::string> newEvents();

 private:
  bool firstSeen(const std::shared_ptr<void>& object);
  std::vector<std::weak_ptr<void>> seen_;
  std::size_t systemToasts_ = 0;
  std::size_t openedURLs_ = 0;
};

}  // namespace demo
