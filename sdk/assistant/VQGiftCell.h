#pragma once
// A row of the gift list: the pack's name, its contents, and a button that claims the pack
// ("领取") or, once claimed, copies its code ("复制"). Loaded from the layout file "VQGiftCell"
// of the SDK bundle. Main thread only.
#include <functional>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace keltar {

class VQGiftCell : public platform::TableViewCell {
 public:
  static constexpr double kCopyToastDelay = 0.1;
  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  std::shared_ptr<platform::Label> nameL() const { return nameL_.lock(); }
  std::shared_ptr<platform::Label> showL() const { return showL_.lock(); }
  std::shared_ptr<platform::Label> timeL() const { return timeL_.lock(); }
  std::shared_ptr<platform::Button> btn() const { return btn_.lock(); }

  // Shows a gift pack: claimed when its "code" is not empty.
  void setDic(const platform::Value& dic);
  const platform::Value& dic() const { return dic_; }
  // Run after a successful claim (the list reloads).
  void setDoRefrsh(std::function<void()> block) { doRefrsh_ = std::move(block); }
  // Copies the code of a claimed pack, else claims it.
  void doBtnClick(platform::Button& sender);

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  bool isClaimed() const;
  void claim();

  std::weak_ptr<platform::Label> nameL_;
  std::weak_ptr<platform::Label> showL_;
  std::weak_ptr<platform::Label> timeL_;
  std::weak_ptr<platform::Button> btn_;
  platform::Value dic_ = platform::Value::object();
  std::function<void()> doRefrsh_;
};

}  // namespace keltar
