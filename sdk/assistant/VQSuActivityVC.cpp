/*
 * Shows a paged list of activities, where each row opens a web page. The base class drives the
 * loads: both triggers lead to one load method, whose reply handler turns the dictionaries into
 * models, replaces or extends the row store, and then reports the paging values. The table reads
 * its rows from that same store, so the store must be updated before the load is ended.
 */
#include "sdk/assistant/VQSuActivityVC.h"

#include "sdk/assistant/VQModelMapper.h"
#include "sdk/assistant/VQSuHomeMsgCell.h"
#include "sdk/core/ShareVale.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr const char* kActivityCell = "VQSuHomeMsgCell";

}  // namespace

void VQSuActivityVC::viewDidLoad() {
  VQRefreshViewController::viewDidLoad();
  setNavTitle("活动攻略");
  // The cell has to be registered before the first load, since the reload that follows asks the
  // table for it by this identifier.
  tableView()->registerCell(kActivityCell,
                            [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQSuHomeMsgCell>(kActivityCell)); });
  tableView()->setRowHeight(kRowHeight);
  tableViewDidTriggerHeaderRefresh();
}

void VQSuActivityVC::viewWillLayoutSubviews() {
  const platform::Rect bounds = view()->bounds();
  const platform::EdgeInsets safe = view()->safeAreaInsets();
  tableView()->setFrame({0, safe.top, bounds.size.width, bounds.size.height - safe.bottom});
}

void VQSuActivityVC::tableViewDidTriggerHeaderRefresh() { load(true); }

void VQSuActivityVC::tableViewDidTriggerFooterRefresh() { load(false); }

void VQSuActivityVC::load(bool isHeader) {
  platform::Value parameters = {{wire::ContentRequest::game, ShareVale::sharedInstance().gameID().value_or("")},
                                 {wire::ContentRequest::count, "10"}};
  // Capturing this is possible because loadPage runs the handler only while the screen exists.
  loadPage(isHeader, EndpointTable::activityList, parameters, [this, isHeader](const platform::Value& reply) {
    auto activities = modelArray<VQSuHomeMsgModel>(platform::member(reply, wire::ContentReply::lists));
    if (isHeader) {
      // A refresh starts the list again from page 1, so older rows are dropped; a footer load
      // appends. With 10 rows shown, a footer reply of 4 activities gives 14.
      dataSource_ = std::move(activities);
    } else {
      dataSource_.insert(dataSource_.end(), activities.begin(), activities.end());
    }
    didLoadPage(isHeader, platform::member(reply, wire::ContentReply::listPage),
                  platform::member(reply, wire::ContentReply::listPageCount));
  });
}

int VQSuActivityVC::numberOfRows(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> VQSuActivityVC::cellForRow(platform::TableView& table,
                                                                   platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQSuHomeMsgCell>(table.dequeueReusableCell(kActivityCell));
  // A row outside the store, or a cell of another class, falls back to the base class's plain
  // cell.
  if (!cell || path.row < 0 || std::size_t(path.row) >= dataSource_.size()) {
    return VQRefreshViewController::cellForRow(table, path);
  }
  cell->setModel(dataSource_[std::size_t(path.row)]);
  return cell;
}

void VQSuActivityVC::didSelectRow(platform::TableView&, platform::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= dataSource_.size()) return;
  // modelArray leaves out null models, so the entries that load stores can be dereferenced here.
  goToWebWithName("活动详情", dataSource_[std::size_t(path.row)]->url);
}

}  // namespace keltar
