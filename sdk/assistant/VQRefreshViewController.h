#pragma once
// The base of the user center's list screens: a full-width table with a title label in the
// navigation bar, an optional pull-down header and an optional auto-loading footer, and the paging
// state that turns the server's current page and page count into the footer's state: ready to load
// more while the page count is above the page, else "已全部加载完毕".
//
// A header load asks for page 1 and leaves `page` alone until the reply; a footer load advances
// `page` first and asks for that page, and a failure leaves it advanced. Subclasses load in
// tableViewDidTriggerHeaderRefresh / tableViewDidTriggerFooterRefresh (through loadPage) and report
// with didLoadPage or tableViewDidFinishTriggerHeader. Create with std::make_shared. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace keltar {

class VQRefreshViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
 public:
  static constexpr const char* kNoMoreDataTitle = "已全部加载完毕";

  const std::shared_ptr<platform::Label>& navTitleL() const { return navTitleL_; }
  std::shared_ptr<platform::TableView> tableView();
  std::int32_t page() const { return page_; }
  void setPage(std::int32_t page) { page_ = page; }
  std::int32_t totalPage() const { return totalPage_; }
  void setTotalPage(std::int32_t totalPage) { totalPage_ = totalPage; }
  bool showRefreshHeader() const { return showRefreshHeader_; }
  void setShowRefreshHeader(bool show);
  bool showRefreshFooter() const { return showRefreshFooter_; }
  void setShowRefreshFooter(bool show);
  std::shared_ptr<platform::View> defaultFooterView();
  bool isHeaderRefreshing() const { return showRefreshHeader_ && header_ && header_->isRefreshing(); }
  bool isFooterRefreshing() const { return showRefreshFooter_ && footer_ && footer_->isRefreshing(); }
  // The installed controls (null while not shown).
  const std::shared_ptr<platform::RefreshHeader>& refreshHeader() const { return header_; }
  const std::shared_ptr<platform::RefreshFooter>& refreshFooter() const { return footer_; }

  // Loads the first page; empty here.
  virtual void tableViewDidTriggerHeaderRefresh() {}
  // Loads the next page; empty here.
  virtual void tableViewDidTriggerFooterRefresh() {}
  // Calls tableViewDidTriggerHeaderRefresh when the header is shown.
  void autoTriggerHeaderRefresh();
  // Ends a load on the next turn of the main loop: reloads the table when `reload`, then puts
  // the header and footer in the state the paging values call for.
  void tableViewDidFinishTriggerHeader(bool isHeader, bool reload);

  void viewDidLoad() override;
  int numberOfRows(platform::TableView& table, int section) override;
  // A plain cell with the identifier "UITableViewCell".
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;

 protected:
  // Sets the title label's text and sizes it to fit.
  void setNavTitle(const std::string& title);
  // The page a load asks for: 1 for a header load; for a footer load `page` + 1, stored first.
  std::int32_t pageToLoad(bool isHeader);
  // Posts `path` through the plain client with "pagecode" = pageToLoad(isHeader) added to
  // `parameters`. A reply goes to `onReply` while the screen exists; a failure ends the load
  // without reloading.
  void loadPage(bool isHeader, std::string_view path, platform::Value parameters,
                std::function<void(const platform::Value& reply)> onReply);
  // A successful load: `page` = `nowPage`; a header load also takes `pageCount` as `totalPage` and
  // installs the footer. Then the load ends with a reload.
  void didLoadPage(bool isHeader, const platform::Value* nowPage, const platform::Value* pageCount);
  // Pushes the web page screen titled `name` at `url` on this screen's navigation controller.
  void goToWebWithName(const std::string& name, const std::string& url);

 private:
  void finishLoad(bool isHeader, bool reload);

  std::shared_ptr<platform::Label> navTitleL_;
  std::shared_ptr<platform::TableView> tableView_;
  std::int32_t page_ = 0;
  std::int32_t totalPage_ = 0;
  bool showRefreshHeader_ = false;
  bool showRefreshFooter_ = false;
  std::shared_ptr<platform::View> defaultFooterView_;
  std::shared_ptr<platform::RefreshHeader> header_;
  std::shared_ptr<platform::RefreshFooter> footer_;
};

}  // namespace keltar
