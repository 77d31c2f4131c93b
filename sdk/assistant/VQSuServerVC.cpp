/*
 * Shows a paged server list with tabs that choose which servers are requested. Tapping a tab
 * records the button and its display value, then starts a first-page load; later footer loads read
 * the same value, so they stay on that tab. The screen comes from a layout scene, so its class
 * must be registered before instantiate is called. Replies replace or extend the row store before
 * the paging values are reported.
 */
#include "sdk/assistant/VQSuServerVC.h"


#include "platform/foundation/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "sdk/assistant/VQModelMapper.h"
#include "sdk/assistant/VQSuServerCell.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/ViewFrame.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr const char* kServerCell = "VQSuServerCell";

}  // namespace

void VQSuServerVC::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<VQSuServerVC>("VQSuServerVC")
      .outlet("oneBtn", &VQSuServerVC::oneBtn_)
      .outlet("nowBtn", &VQSuServerVC::nowBtn_)
      .outlet("indicator", &VQSuServerVC::indicator_)
      .outlet("showView", &VQSuServerVC::showView_)
      .action("doBtnClick:", &VQSuServerVC::doBtnClick);
}

std::shared_ptr<VQSuServerVC> VQSuServerVC::instantiate() {
  std::string error;
  auto controller = std::dynamic_pointer_cast<VQSuServerVC>(
      platform::instantiateScene(getBundlePath(), "VQSuTabBarVC", "VQSuServerVC", &error));
  // A missing scene and a scene of another class both end here; the caller gets null and has to
  // check for it.
  if (!controller) platform::log(platform::LogLevel::error, "VQSuServerVC: cannot load the scene: " + error);
  return controller;
}

void VQSuServerVC::viewDidLoad() {
  VQRefreshViewController::viewDidLoad();
  setNavTitle("开服");
  // Set before the first load, which sends it as the display parameter.
  is_display_ = "1";
  tableView()->registerCell(kServerCell,
                            [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQSuServerCell>(kServerCell)); });
  tableView()->setRowHeight(kRowHeight);
  // Must follow the base viewDidLoad, which clears the header flag.
  setShowRefreshHeader(true);
  tableViewDidTriggerHeaderRefresh();
}

// The marker follows the selected tab (the first one until another is chosen).
void VQSuServerVC::viewWillLayoutSubviews() {
  auto marker = indicator();
  auto selected = nowBtn() ? nowBtn() : oneBtn();
  if (marker && selected) setCenterX(*marker, centerX(*selected));
  const platform::Rect bounds = view()->bounds();
  // The table fills what is left below the tab strip: a strip ending at 44 in a view 600 high
  // leaves 556. Without a strip the table starts at the top.
  const double top = showView() ? bottom(*showView()) : 0;
  tableView()->setFrame({0, top, bounds.size.width, bounds.size.height - top});
}

void VQSuServerVC::doBtnClick(platform::Button& sender) {
  // Tapping the selected tab again does nothing, so it causes no extra request.
  if (&sender == nowBtn().get()) return;
  if (auto marker = indicator()) setCenterX(*marker, centerX(sender));
  // Remembered so that the next layout pass puts the marker under this tab again. The reference is
  // weak, so it does not keep the button alive.
  nowBtn_ = sender.weakThis<platform::Button>();
  is_display_ = sender.tag() == kOpenTabTag ? "1" : "0";
  // Starts from page 1, since the rows and page number held so far belong to the other tab.
  tableViewDidTriggerHeaderRefresh();
}

void VQSuServerVC::tableViewDidTriggerHeaderRefresh() { load(true); }

void VQSuServerVC::tableViewDidTriggerFooterRefresh() { load(false); }

void VQSuServerVC::load(bool isHeader) {
  platform::Value parameters = {{wire::ContentRequest::game, ShareVale::sharedInstance().gameID().value_or("")},
                                {wire::ContentRequest::display, is_display_}};
  loadPage(isHeader, EndpointTable::serverList, parameters, [this, isHeader](const platform::Value& reply) {
    auto servers = modelArray<VQSuServerModel>(platform::member(reply, wire::ContentReply::lists));
    if (isHeader) {
      dataSource_ = std::move(servers);
    } else {
      dataSource_.insert(dataSource_.end(), servers.begin(), servers.end());
    }
    didLoadPage(isHeader, platform::member(reply, "now_page"), platform::member(reply, "total_page"));
  });
}

int VQSuServerVC::numberOfRows(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> VQSuServerVC::cellForRow(platform::TableView& table, platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQSuServerCell>(table.dequeueReusableCell(kServerCell));
  if (!cell || path.row < 0 || std::size_t(path.row) >= dataSource_.size()) {
    return VQRefreshViewController::cellForRow(table, path);
  }
  cell->setModel(dataSource_[std::size_t(path.row)]);
  // Rows alternate: row 0 is white and row 1 is light grey, 240 / 255 or about 0.94. The colour is
  // set in both cases because a reused cell may come from a row of the other kind.
  cell->setBackgroundColor(path.row % 2 == 1 ? platform::Color::white(240 / 255.0) : platform::Color::white(1));
  return cell;
}

}  // namespace keltar
