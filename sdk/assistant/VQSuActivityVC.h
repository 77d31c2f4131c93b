#pragma once
// The activity list ("活动攻略"): the game's activities and guides, ten a page; a row opens its
// page "活动详情". Create with std::make_shared and push it on the user center's navigation
// controller. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "sdk/assistant/VQRefreshViewController.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"

namespace keltar {

class VQSuActivityVC : public VQRefreshViewController {
 public:
  static constexpr double kRowHeight = 90;

  std::vector<std::shared_ptr<VQSuHomeMsgModel>>& dataSource() { return dataSource_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;
  void didSelectRow(platform::TableView& table, platform::IndexPath path) override;
  using VQRefreshViewController::goToWebWithName;

 private:
  void load(bool isHeader);

  std::vector<std::shared_ptr<VQSuHomeMsgModel>> dataSource_;
};

}  // namespace keltar
