#pragma once
// The user center's navigation stack in a full-screen window, with a list screen pushed on it,
// and the steps a player takes on a list: pulling up to load more, pulling down, reading what
// the rows and toasts show. Snapshots go to KELTAR_SNAPSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "sdk/assistant/VQRefreshViewController.h"
#include "sdk/ui/VQNavigationController.h"

namespace keltar::testing {

struct ListScreen {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<VQNavigationController> nav;

  ListScreen() {
    platform::Screen::main().setBounds({0, 0, 375, 667});
    window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    nav = VQNavigationController::withRoot(std::make_shared<platform::ViewController>());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    platform::RunLoop::main().runUntilIdle();
  }

  // Pushes the screen (it loads its first page as its view loads) and lets the slide end.
  void push(const std::shared_ptr<platform::ViewController>& screen) const {
    nav->pushViewController(screen, true);
    settle();
  }

  static void settle() { platform::RunLoop::main().fastForwardBy(platform::NavigationController::kTransitionDuration); }
};

// The table's rectangle in window coordinates.
inline platform::Rect onScreen(const platform::View& view) { return view.convertRect(view.bounds(), nullptr); }

// Drags the list up, as a finger does to see its end, until the footer starts loading (the load
// is then under way); false when it never does (everything is loaded, or there is no footer).
inline bool pullUpToLoadMore(VQRefreshViewController& list) {
  auto table = list.tableView();
  auto window = table->window();
  if (!window) return false;
  for (int drag = 0; drag < 20; ++drag) {
    const platform::Rect r = onScreen(*table);
    platform::drag(*window, {r.midX(), r.maxY() - 20}, {r.midX(), r.minY() + 20});
    if (list.isFooterRefreshing()) return true;
    platform::RunLoop::main().fastForwardBy(1);
  }
  return false;
}

// Pulls the list down past its header and lets go.
inline void pullDown(VQRefreshViewController& list) {
  auto table = list.tableView();
  const platform::Rect r = onScreen(*table);
  platform::drag(*table->window(), {r.midX(), r.minY() + 20}, {r.midX(), r.minY() + 260});
}

inline std::string footerTitle(const VQRefreshViewController& list) {
  const auto& footer = list.refreshFooter();
  return footer ? footer->statusLabel()->text() : std::string("(no footer)");
}

inline bool holdsLabel(const platform::View& view, const std::string& text) {
  if (view.isHidden()) return false;
  if (auto* label = dynamic_cast<const platform::Label*>(&view); label && label->text() == text) return true;
  for (const auto& sub : view.subviews()) {
    if (holdsLabel(*sub, text)) return true;
  }
  return false;
}

// Whether a label in a shown window reads `text` (toasts are labels).
inline bool shows(const std::string& text) {
  for (const auto& window : platform::Application::shared().windows()) {
    if (!window->isHidden() && holdsLabel(*window, text)) return true;
  }
  return false;
}

// The label of a shown window whose text begins with `prefix`, or null.
inline std::shared_ptr<platform::Label> labelStartingWith(const platform::View& view, const std::string& prefix) {
  if (view.isHidden()) return nullptr;
  for (const auto& sub : view.subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(sub); label && label->text().rfind(prefix, 0) == 0) {
      return label;
    }
    if (auto found = labelStartingWith(*sub, prefix)) return found;
  }
  return nullptr;
}

// A picture of the screen as it shows now, as KELTAR_SNAPSHOT_DIR/<name>.png.
inline void snapshot(const std::string& name) {
  const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(platform::writeScreenSnapshot(std::filesystem::path(dir) / (name + ".png")));
}

}  // namespace keltar::testing
