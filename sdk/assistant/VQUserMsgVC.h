#pragma once
// The message centre ("消息中心"): the player's messages, ten a page, an unread dot on each
// unread one. Opening a message shows its page at once; an unread one is then marked read on the
// server, and only once the server confirms does its dot go and refreshBlock run (the user
// center lowers its badge). Create with std::make_shared, set refreshBlock, and push it on the
// user center's navigation controller. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "sdk/assistant/VQRefreshViewController.h"
#include "sdk/assistant/VQUserMsgModel.h"

namespace keltar {

class VQUserMsgVC : public VQRefreshViewController {
 public:
  static constexpr double kRowHeight = 82;

  void setRefreshBlock(std::function<void()> block) { refreshBlock_ = std::move(block); }
  std::vector<std::shared_ptr<VQUserMsgModel>>& dataSource() { return dataSource_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;
  void didSelectRow(platform::TableView& table, platform::IndexPath path) override;
  // Marks the message read on the server; on its confirmation the row loses its dot and
  // refreshBlock runs.
  void readNewsWithModel(const std::shared_ptr<VQUserMsgModel>& model, platform::IndexPath indexPath);

 private:
  void _initUI();
  platform::Value listParameters() const;
  void didReadMessage(const std::shared_ptr<VQUserMsgModel>& model, platform::IndexPath indexPath);

  std::function<void()> refreshBlock_;
  std::vector<std::shared_ptr<VQUserMsgModel>> dataSource_;
};

}  // namespace keltar
