#pragma once
// A row of the message centre: the message icon, title, time, excerpt and a dot while the
// message is unread. Loaded from the layout file "VQUserMsgCell" of the SDK bundle. Main thread
// only.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "sdk/assistant/VQUserMsgModel.h"

namespace keltar {

class VQUserMsgCell : public platform::TableViewCell {
 public:
  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  std::shared_ptr<platform::ImageView> iconView() const { return iconView_.lock(); }
  std::shared_ptr<platform::Label> nameL() const { return nameL_.lock(); }
  std::shared_ptr<platform::Label> timeL() const { return timeL_.lock(); }
  std::shared_ptr<platform::Label> showL() const { return showL_.lock(); }
  std::shared_ptr<platform::View> pointView() const { return pointView_.lock(); }
  const std::shared_ptr<VQUserMsgModel>& model() const { return model_; }
  void setModel(std::shared_ptr<VQUserMsgModel> model);

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  std::weak_ptr<platform::ImageView> iconView_;
  std::weak_ptr<platform::Label> nameL_;
  std::weak_ptr<platform::Label> timeL_;
  std::weak_ptr<platform::Label> showL_;
  std::weak_ptr<platform::View> pointView_;
  std::shared_ptr<VQUserMsgModel> model_;
};

}  // namespace keltar
