#pragma once
// The full activity row of the activity list: the picture (70 points wide, or no room at all
// when the activity has none), the coloured category tag over the start of the title, and the
// date. Loaded from the layout file "VQSuHomeMsgCell" of the SDK bundle. Main thread only.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableViewCell.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"

namespace keltar {

class VQSuHomeMsgCell : public platform::TableViewCell {
 public:
  static constexpr double kImageWidth = 70;
  // The title starts with eleven spaces, which leave room for the tag drawn over them.
  static constexpr const char* kTitlePrefix = "           ";
  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  std::shared_ptr<platform::Label> tagL() const { return tagL_.lock(); }
  std::shared_ptr<platform::ImageView> iconView() const { return iconView_.lock(); }
  const std::shared_ptr<platform::LayoutConstraint>& imageW() const { return imageW_; }
  std::shared_ptr<platform::Label> contentL() const { return contentL_.lock(); }
  std::shared_ptr<platform::Label> timeL() const { return timeL_.lock(); }
  const std::shared_ptr<VQSuHomeMsgModel>& model() const { return model_; }
  void setModel(std::shared_ptr<VQSuHomeMsgModel> model);

  // The texts start right of the picture, or where it would be when it takes no room.
  void layoutSubviews() override;

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  void showPicture(const std::string& pic);

  std::weak_ptr<platform::Label> tagL_;
  std::weak_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::LayoutConstraint> imageW_;
  std::weak_ptr<platform::Label> contentL_;
  std::weak_ptr<platform::Label> timeL_;
  std::shared_ptr<VQSuHomeMsgModel> model_;
};

}  // namespace keltar
