/*
 * Runs the paging cycle that the list screens build on. A subclass's load goes through loadPage,
 * which picks the page number and posts the request; the subclass stores the rows and calls
 * didLoadPage, which records the paging values and queues finishLoad on the main loop. A failed
 * request goes straight to that last step without a reload. The page and page count are the state
 * shared by these steps, and they must be set before finishLoad runs, because it derives the
 * footer's state from them.
 */
#include "sdk/assistant/VQRefreshViewController.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

constexpr const char* kPlainCell = "UITableViewCell";

}  // namespace

std::shared_ptr<platform::TableView> VQRefreshViewController::tableView() {
  // Built on first use, so callers may ask for the table before or after viewDidLoad. sharedAs
  // needs an owning shared_ptr, so this must not be called from a constructor.
  if (!tableView_) {
    tableView_ = std::make_shared<platform::TableView>();
    tableView_->setDataSource(sharedAs<VQRefreshViewController>());
    tableView_->setTableDelegate(sharedAs<VQRefreshViewController>());
    tableView_->setTableFooterView(defaultFooterView());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->registerCell(kPlainCell, [] { return std::make_shared<platform::TableViewCell>(); });
  }
  return tableView_;
}

std::shared_ptr<platform::View> VQRefreshViewController::defaultFooterView() {
  if (!defaultFooterView_) defaultFooterView_ = std::make_shared<platform::View>();
  return defaultFooterView_;
}

void VQRefreshViewController::setShowRefreshHeader(bool show) {
  // An unchanged value returns early, so a second call with true does not install another header.
  if (show == showRefreshHeader_) return;
  showRefreshHeader_ = show;
  if (!show) {
    if (header_) header_->uninstall();
    header_.reset();
    return;
  }
  header_ = platform::RefreshHeader::install(
      tableView(), platform::bindWeak(this, &VQRefreshViewController::tableViewDidTriggerHeaderRefresh));
  header_->setStatusTextHidden(true);
  header_->setAccessibilityIdentifier("refresh_header");
}

void VQRefreshViewController::setShowRefreshFooter(bool show) {
  if (show == showRefreshFooter_) return;
  showRefreshFooter_ = show;
  if (!show) {
    if (footer_) footer_->uninstall();
    footer_.reset();
    return;
  }
  footer_ = platform::RefreshFooter::install(
      tableView(), platform::bindWeak(this, &VQRefreshViewController::tableViewDidTriggerFooterRefresh));
  footer_->setNoMoreDataTitle(kNoMoreDataTitle);
  footer_->setAccessibilityIdentifier("refresh_footer");
}

void VQRefreshViewController::autoTriggerHeaderRefresh() {
  if (showRefreshHeader_) tableViewDidTriggerHeaderRefresh();
}

// Rows must already be stored when this is called, since the queued step may reload the table from
// them. The weak binding drops that step if the screen is gone by then.
void VQRefreshViewController::tableViewDidFinishTriggerHeader(bool isHeader, bool reload) {
  platform::RunLoop::main().post(platform::bindWeak(this, &VQRefreshViewController::finishLoad, isHeader, reload));
}

void VQRefreshViewController::finishLoad(bool isHeader, bool reload) {
  if (reload) tableView()->reloadData();
  // With 3 pages in total, page 1 or 2 leaves more to load, while page 3 gives 3 > 3, which is
  // false, and the footer shows its end text.
  const bool more = totalPage_ > page_;
  if (isHeader) {
    if (header_) header_->endRefreshing();
    // No footer exists until the first successful header load, so a first load that fails stops
    // here.
    if (!showRefreshFooter_ || !footer_) return;
    if (more) {
      // A refresh can follow a list that was read to its end, so the end state has to be cleared
      // before the footer can load again.
      footer_->resetNoMoreData();
    } else {
      footer_->endRefreshingWithNoMoreData();
    }
    return;
  }
  if (!footer_) return;
  if (more) {
    footer_->endRefreshing();
  } else {
    footer_->endRefreshingWithNoMoreData();
  }
}

void VQRefreshViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navTitleL_ = std::make_shared<platform::Label>();
  platform::Font font = platform::Font::system(18);
  font.weight = platform::FontWeight::medium;
  navTitleL_->setFont(font);
  navTitleL_->setTextColor(platform::Color::black());
  navTitleL_->sizeToFit();
  navigationItem()->setTitleView(navTitleL_);
  // The paging state and both flags start over here, so a subclass calls this first and turns its
  // header on afterwards.
  page_ = 0;
  showRefreshHeader_ = false;
  showRefreshFooter_ = false;
  view()->setBackgroundColor(platform::Color::white(1));
  view()->addSubview(tableView());
}

void VQRefreshViewController::setNavTitle(const std::string& title) {
  if (!navTitleL_) return;
  navTitleL_->setText(title);
  navTitleL_->sizeToFit();
}

int VQRefreshViewController::numberOfRows(platform::TableView&, int) { return 0; }

std::shared_ptr<platform::TableViewCell> VQRefreshViewController::cellForRow(platform::TableView& table,
                                                                            platform::IndexPath) {
  return table.dequeueReusableCell(kPlainCell);
}

std::int32_t VQRefreshViewController::pageToLoad(bool isHeader) {
  // The stored page is left untouched, so a refresh that fails does not lose the place in the
  // list.
  if (isHeader) return 1;
  // Widened first: the page after the largest one wraps instead of overflowing.
  page_ = static_cast<std::int32_t>(static_cast<std::int64_t>(page_) + 1);
  return page_;
}

void VQRefreshViewController::loadPage(bool isHeader, std::string_view path, platform::Value parameters,
                                       std::function<void(const platform::Value& reply)> onReply) {
  parameters[std::string(wire::ContentRequest::page)] = pageToLoad(isHeader);
  // A reply only runs onReply, which has to end the load itself through didLoadPage; otherwise the
  // header or footer stays in its loading state. Because the weak binding guards the call, onReply
  // may capture the screen's raw pointer.
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(path), parameters,
      platform::bindWeak(this, [onReply = std::move(onReply)](VQRefreshViewController&, platform::Value reply) {
        onReply(reply);
      }),
      platform::bindWeak(this, &VQRefreshViewController::tableViewDidFinishTriggerHeader, isHeader, false));
}

void VQRefreshViewController::didLoadPage(bool isHeader, const platform::Value* nowPage,
                                          const platform::Value* pageCount) {
  page_ = static_cast<std::int32_t>(platform::intValue(nowPage));
  if (isHeader) {
    totalPage_ = static_cast<std::int32_t>(platform::intValue(pageCount));
    // Installed before the end of the load is queued, so finishLoad finds the footer and can set
    // its state. On later refreshes this call changes nothing.
    setShowRefreshFooter(true);
  }
  tableViewDidFinishTriggerHeader(isHeader, true);
}

void VQRefreshViewController::goToWebWithName(const std::string& name, const std::string& url) {
  if (auto nav = navigationController()) VQSuWebVC::open(*nav, name, url);
}

}  // namespace keltar
