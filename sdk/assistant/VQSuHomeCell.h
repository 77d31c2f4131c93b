#pragma once
// The compact activity row of the user center: the coloured category tag and the title. Loaded
// from the layout file "VQSuHomeCell" of the SDK bundle. Main thread only.
#include <memory>
#include <string>

#include "platform/render/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"

namespace keltar {

// The tag's background: red for "活动", blue for every other category.
platform::Color activityTagColor(const std::string& tag);

class VQSuHomeCell : public platform::TableViewCell {
 public:
  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  std::shared_ptr<platform::Label> tagL() const { return tagL_.lock(); }
  std::shared_ptr<platform::Label> contentL() const { return contentL_.lock(); }
  const std::shared_ptr<VQSuHomeMsgModel>& model() const { return model_; }
  void setModel(std::shared_ptr<VQSuHomeMsgModel> model);

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  std::weak_ptr<platform::Label> tagL_;
  std::weak_ptr<platform::Label> contentL_;
  std::shared_ptr<VQSuHomeMsgModel> model_;
};

}  // namespace keltar
