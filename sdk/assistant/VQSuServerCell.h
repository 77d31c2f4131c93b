#pragma once
// A row of the open-server list: opening day, hour and server name, as received. Loaded from the
// layout file "VQSuServerCell" of the SDK bundle. Main thread only.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "sdk/assistant/VQSuServerModel.h"

namespace keltar {

class VQSuServerCell : public platform::TableViewCell {
 public:
  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  std::shared_ptr<platform::Label> dayL() const { return dayL_.lock(); }
  std::shared_ptr<platform::Label> timeL() const { return timeL_.lock(); }
  std::shared_ptr<platform::Label> nameL() const { return nameL_.lock(); }
  const std::shared_ptr<VQSuServerModel>& model() const { return model_; }
  void setModel(std::shared_ptr<VQSuServerModel> model);

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  std::weak_ptr<platform::Label> dayL_;
  std::weak_ptr<platform::Label> timeL_;
  std::weak_ptr<platform::Label> nameL_;
  std::shared_ptr<VQSuServerModel> model_;
};

}  // namespace keltar
