#pragma once
// The frames the benchmark times: the application's visible windows drawn into one 750 x 1334
// frame at the screen's scale by the retained compositor, as a host's window or a game's overlay
// draws them.
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/render/Compositor.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace bench {

class FrameDriver {
 public:
  static FrameDriver& shared() {
    static FrameDriver driver;
    return driver;
  }

  // Forgets what earlier frames kept (every layer's pixels, the text layouts, the last frame),
  // so that the next frame starts from nothing.
  static void forgetEverything() {
    for (const auto& w : platform::Application::shared().windows()) w->layer()->discardBackings();
    platform::discardTextLayouts();
    shared().compositor_ = fresh();
  }

  const platform::Damage& frame(platform::Seconds time) {
    platform::Application::shared().layoutNow();
    std::vector<const platform::Layer*> roots;
    for (const auto& w : platform::Application::shared().windows()) {
      if (!w->isHidden()) roots.push_back(w->layer().get());
    }
    return compositor_->render(roots, time);
  }

 private:
  static std::unique_ptr<platform::Compositor> fresh() {
    const double scale = platform::Screen::main().scale();
    const platform::Rect screen = platform::Screen::main().bounds();
    return std::make_unique<platform::Compositor>(int(screen.size.width * scale), int(screen.size.height * scale), scale,
                                                  platform::Color::black());
  }
  FrameDriver() : compositor_(fresh()) {}
  std::unique_ptr<platform::Compositor> compositor_;
};

}  // namespace bench
