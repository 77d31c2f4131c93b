#pragma once
// The layout classes of the web page screen. A program calls this once at start, after the web
// view's own registration (platform::WebView::registerLayoutClass()); the SDK's start does both.

namespace keltar {

void registerWebLayoutClasses();

}  // namespace keltar
