/*
 * Shows a paged list of gift packs and keeps them as raw dictionaries, which the cells read
 * directly. Loads follow the base class's cycle: the reply's gifts replace or extend the row
 * store, and then the paging values are reported. Each cell is also given a callback that starts a
 * first-page load, so an action in a row can refresh the whole list.
 */
#include "sdk/assistant/VQSuGiftVC.h"

#include "platform/ui/BindWeak.h"
#include "sdk/assistant/VQGiftCell.h"
#include "sdk/core/ShareVale.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr const char* kGiftCell = "VQGiftCell";

// The dictionaries of the reply's "lists" (none when it has no list).
std::vector<platform::Value> giftsOf(const platform::Value& reply) {
  std::vector<platform::Value> gifts;
  const platform::Value* lists = platform::member(reply, wire::ContentReply::lists);
  // A missing or malformed list counts as an empty page, so the load still reaches didLoadPage and
  // ends normally.
  if (!lists || !lists->is_array()) return gifts;
  for (const auto& gift : *lists) {
    // Entries of other kinds are dropped here, which keeps the row count equal to the number of
    // dictionaries a cell can show.
    if (gift.is_object()) gifts.push_back(gift);
  }
  return gifts;
}

}  // namespace

void VQSuGiftVC::viewDidLoad() {
  VQRefreshViewController::viewDidLoad();
  setNavTitle("礼包");
  tableView()->registerCell(kGiftCell, [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQGiftCell>(kGiftCell)); });
  tableView()->setRowHeight(kRowHeight);
  tableViewDidTriggerHeaderRefresh();
}

void VQSuGiftVC::viewWillLayoutSubviews() {
  const platform::Rect bounds = view()->bounds();
  const platform::EdgeInsets safe = view()->safeAreaInsets();
  tableView()->setFrame({0, safe.top, bounds.size.width, bounds.size.height - safe.bottom});
}

void VQSuGiftVC::tableViewDidTriggerHeaderRefresh() { load(true); }

void VQSuGiftVC::tableViewDidTriggerFooterRefresh() { load(false); }

void VQSuGiftVC::load(bool isHeader) {
  auto& session = ShareVale::sharedInstance();
  // The user name goes with the request next to the game; either is sent as empty text when the
  // session has none.
  platform::Value parameters = {{wire::ContentRequest::game, session.gameID().value_or("")},
                                 {wire::ContentRequest::userName, session.userName().value_or("")}};
  loadPage(isHeader, EndpointTable::giftList, parameters, [this, isHeader](const platform::Value& reply) {
    std::vector<platform::Value> gifts = giftsOf(reply);
    if (isHeader) {
      // A refresh replaces all rows, so after three loaded pages the list shrinks back to the
      // first one.
      dataSource_ = std::move(gifts);
    } else {
      dataSource_.insert(dataSource_.end(), gifts.begin(), gifts.end());
    }
    didLoadPage(isHeader, platform::member(reply, wire::ContentReply::listPage),
                  platform::member(reply, wire::ContentReply::listPageCount));
  });
}

int VQSuGiftVC::numberOfRows(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> VQSuGiftVC::cellForRow(platform::TableView& table, platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQGiftCell>(table.dequeueReusableCell(kGiftCell));
  if (!cell || path.row < 0 || std::size_t(path.row) >= dataSource_.size()) {
    return VQRefreshViewController::cellForRow(table, path);
  }
  cell->setDic(dataSource_[std::size_t(path.row)]);
  // Set each time a row is shown, because the cell may be new or reused. The binding is weak since
  // the screen owns the table and its cells; a strong one would form a cycle and keep the screen
  // alive.
  cell->setDoRefrsh(platform::bindWeak(this, &VQSuGiftVC::tableViewDidTriggerHeaderRefresh));
  return cell;
}

}  // namespace keltar
