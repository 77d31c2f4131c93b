#include "platform/ui/Snapshot.h"

#include <unistd.h>

#include <algorithm>
#include <errno.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/render/LayerRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// When the last finite animation in the layer tree ends (0 when none runs).
Seconds lastAnimationEnd(const Layer& layer) {
  Seconds end = 0;
  for (const auto& key : layer.animationKeys()) {
    Seconds e = layer.animationForKey(key)->endTime();
    // A non-finite end time is left out, since waiting for it would put the picture off for good.
    if (std::isfinite(e)) end = std::max(end, e);
  }
  for (const auto& sub : layer.sublayers()) end = std::max(end, lastAnimationEnd(*sub));
  return end;
}

std::string programName() {
  return ::program_invocation_short_name ? ::program_invocation_short_name : "keltar";
}

}  // namespace

std::shared_ptr<Image> snapshotScreen() {
  Application::shared().layoutNow();
  // This list keeps the windows alive while their raw layer pointers are in use.
  std::vector<std::shared_ptr<Window>> windows = Application::shared().windows();
  std::vector<const Layer*> layers;
  for (const auto& w : windows) {
    if (!w->isHidden()) layers.push_back(w->layer().get());
  }
  Screen& screen = Screen::main();
  return renderLayerTrees(layers, screen.bounds().size, screen.scale(), clock().uptime(), Color::black());
}

bool writeScreenSnapshot(const std::filesystem::path& file) {
  auto image = snapshotScreen();
  return image && image->writePng(file);
}

void screenReached(const std::string& name) {
  const char* dir = std::getenv("KELTAR_SNAPSHOT_DIR");
  if (!dir || !*dir) return;
  static int sequence = 0;
  char number[16];
  std::snprintf(number, sizeof number, "%03d", ++sequence);
  std::filesystem::path file = std::filesystem::path(dir) /
                               (programName() + "-" + std::to_string(::getpid()) + "-" + number + "-" + name + ".png");
  // On the next turn the appearance has started its animations; the picture waits for them.
  RunLoop::main().post([file] {
    Seconds end = 0;
    for (const auto& w : Application::shared().windows()) end = std::max(end, lastAnimationEnd(*w->layer()));
    RunLoop::main().postAfter(std::max(0.0, end - clock().uptime()), [file] {
      std::error_code ec;
      std::filesystem::create_directories(file.parent_path(), ec);
      if (!writeScreenSnapshot(file)) log(LogLevel::warning, "snapshot: cannot write " + file.string());
    });
  });
}

}  // namespace platform
