#pragma once
// The open-server list ("开服"): two tabs over the table, servers already open (tag 10, sent as
// "is_display" "1") and servers coming (sent as "0"), ten a page, with a pull-down header; rows
// alternate white and light grey. The scene "VQSuServerVC" of the storyboard "VQSuTabBarVC":
// instantiate() makes it, then it is pushed on the user center's navigation controller. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "sdk/assistant/VQRefreshViewController.h"
#include "sdk/assistant/VQSuServerModel.h"

namespace keltar {

class VQSuServerVC : public VQRefreshViewController {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr int kOpenTabTag = 10;
  // The scene from the SDK bundle; null (logged) when it does not load.
  static std::shared_ptr<VQSuServerVC> instantiate();

  std::shared_ptr<platform::Button> oneBtn() const { return oneBtn_.lock(); }
  std::shared_ptr<platform::Button> nowBtn() const { return nowBtn_.lock(); }
  std::shared_ptr<platform::View> indicator() const { return indicator_.lock(); }
  std::shared_ptr<platform::View> showView() const { return showView_.lock(); }
  const std::string& is_display() const { return is_display_; }
  void setIs_display(const std::string& value) { is_display_ = value; }
  std::vector<std::shared_ptr<VQSuServerModel>>& dataSource() { return dataSource_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // A tab: the other one moves the marker under it and reloads from page 1.
  void doBtnClick(platform::Button& sender);
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  void load(bool isHeader);

  std::weak_ptr<platform::Button> oneBtn_;
  std::weak_ptr<platform::Button> nowBtn_;
  std::weak_ptr<platform::View> indicator_;
  std::weak_ptr<platform::View> showView_;
  std::string is_display_;
  std::vector<std::shared_ptr<VQSuServerModel>> dataSource_;
};

}  // namespace keltar
