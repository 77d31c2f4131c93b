#pragma once
// A row of the saved-account drop-down: the account name, its last login time and a delete
// button. Loaded from the layout file "VQAccountCell" of the SDK bundle. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace keltar {

class VQAccountCell : public platform::TableViewCell {
 public:
  using BackBlock = std::function<void(const std::string& account)>;

  // Makes the class known to layout files (once per process).

  using TableViewCell::TableViewCell;

  // Shows a saved-account record: "account" and "最后登录时间：" with the date of "loginTime".
  void setDic(const platform::Value& dic);
  const platform::Value& dic() const { return dic_; }
  void setBackBlock(BackBlock block) { backBlock_ = std::move(block); }
  // The delete button: hands the shown name to backBlock.
  void doClose();

  std::shared_ptr<platform::Button> closeBtn() const { return closeBtn_.lock(); }
  std::shared_ptr<platform::Label> nameL() const { return nameL_.lock(); }
  std::shared_ptr<platform::Label> timeL() const { return timeL_.lock(); }

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();
  std::weak_ptr<platform::Button> closeBtn_;
  BackBlock backBlock_;
  platform::Value dic_ = platform::Value::object();
  std::weak_ptr<platform::Label> nameL_;
  std::weak_ptr<platform::Label> timeL_;
};

}  // namespace keltar
