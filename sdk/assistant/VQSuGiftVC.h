#pragma once
// The gift list ("礼包"): the game's gift packs, ten a page, each claimed or copied from its row;
// a successful claim reloads the list from its first page. Create with std::make_shared and push
// it on the user center's navigation controller. Main thread only.
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/assistant/VQRefreshViewController.h"

namespace keltar {

class VQSuGiftVC : public VQRefreshViewController {
 public:
  static constexpr double kRowHeight = 80;

  // The raw gift dictionaries of the replies.
  std::vector<platform::Value>& dataSource() { return dataSource_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;

 private:
  void load(bool isHeader);

  std::vector<platform::Value> dataSource_;
};

}  // namespace keltar
