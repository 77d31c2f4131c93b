/*
 * Walks the layers from the window's down to the view's own, combining their transforms and
 * intersecting the bounds of the superlayers that clip, all sampled at one time so that both
 * results belong to the same moment.
 */
#include "platform/desktop/PagePlacement.h"

#include <vector>

#include "platform/render/Layer.h"
#include "platform/ui/View.h"

namespace platform {

std::optional<PagePlacement> pagePlacement(const View& view, Seconds time) {
  if (!view.window()) return std::nullopt;
  std::vector<const Layer*> path;  // the view's layer up to the window's
  for (const Layer* layer = view.layer().get(); layer; layer = layer->superlayer().get()) path.push_back(layer);
  Transform toScreen;
  // Empty means that no superlayer clips, which differs from a clip that leaves nothing.
  std::optional<Rect> clip;
  LayerState own;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const LayerState state = (*it)->presentation(time);
    if (state.hidden || state.opacity < 0.01) return std::nullopt;
    toScreen = state.toSuperlayer().concat(toScreen);
    // The view's own layer gives the frame; its masking is ignored because it cannot cut its own
    // bounds.
    if (*it == path.front()) {
      own = state;
    } else if (state.masksToBounds) {
      const Rect bounds = toScreen.apply(state.bounds);
      clip = clip ? clip->intersection(bounds) : bounds;
    }
  }
  const Rect frame = toScreen.apply(own.bounds);
  const Rect visible = clip ? clip->intersection(frame) : frame;
  if (visible.size.width < 1 || visible.size.height < 1) return std::nullopt;
  return PagePlacement{frame, visible};
}

}  // namespace platform
