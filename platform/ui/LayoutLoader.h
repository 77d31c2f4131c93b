#pragma once
// Layout files: JSON documents in a bundle that describe views (a "<Name>.layout.json" file, the
// counterpart of an interface file) or scenes of controllers (a "<Name>.storyboard.json" file).
//
// A node: {"class": a registered class, "id": a name for references, "frame": [x, y, w, h],
//          "properties": {...}, "subviews": [nodes], "outlets": {"outlet": "id"},
//          "actions": [{"event": "touchUpInside", "target": "id", "action": "name"}],
//          "delegate": "id", "constraints": [{"id": "id", "attribute": "height", "constant": 40}]}
// A layout file: {"objects": [nodes]}; a storyboard: {"scenes": {"identifier": node}}, where a
// scene node is a controller with an optional "view" node. The id "owner" names the object the
// file is loaded for (a storyboard scene's controller). Outlets, actions and delegates are
// connected once every object of the file exists (a table view's delegate is also its data source
// when it is one); a missing file, class, id, outlet, action or
// property fails the whole load with a message naming the file and what is missing (logged too).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LayoutRegistry.h"

namespace platform {

// The top-level objects of `file`, in order; `owner` (may be null) is what "owner" names.
std::optional<std::vector<LayoutObject>> loadLayoutFile(const std::filesystem::path& file, const LayoutObject* owner,
                                                        std::string* error = nullptr);

// Reads and parses `file` into the memory the loads build from (each file is parsed once, again
// when it changes); false when it cannot be read or is no JSON object. Any thread.
bool preloadLayoutFile(const std::filesystem::path& file);

// The last top-level object of "<name>.layout.json" in `bundleDir`, as a T (null, with the error,
// when loading fails or it is no T).
template <class T>
std::shared_ptr<T> viewFromLayout(const std::filesystem::path& bundleDir, const std::string& name,
                                  std::string* error = nullptr) {
  auto objects = loadLayoutFile(bundleDir / (name + ".layout.json"), nullptr, error);
  if (!objects || objects->empty()) return nullptr;
  auto view = layoutObjectAs<T>(objects->back());
  if (!view && error) *error = name + ".layout.json: its last object is not of the class asked for";
  return view;
}

// The controller of scene `identifier` in "<storyboard>.storyboard.json" in `bundleDir`, its
// outlets connected and its view ready to load.
std::shared_ptr<ViewController> instantiateScene(const std::filesystem::path& bundleDir, const std::string& storyboard,
                                                 const std::string& identifier, std::string* error = nullptr);

}  // namespace platform
