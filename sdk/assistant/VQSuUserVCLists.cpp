// The user center's way to the lists: the table of the three newest activities and the shortcut
// buttons to the open-server list, the gifts and customer service.
#include "platform/ui/BindWeak.h"
#include "platform/ui/NavigationController.h"
#include "sdk/assistant/VQSuActivityVC.h"
#include "sdk/assistant/VQSuGiftVC.h"
#include "sdk/assistant/VQSuHomeCell.h"
#include "sdk/assistant/VQSuHomeMsgModel.h"
#include "sdk/assistant/VQSuServerVC.h"
#include "sdk/assistant/VQSuUserVC.h"
#include "sdk/assistant/VQUserMsgVC.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr const char* kUserCenterActivityCell = "VQSuHomeCell";

// The values must equal the tags of the shortcut buttons that call goToOtherVC(); a button with
// another tag does nothing.
enum UserCenterShortcut { kServersTag = 10, kGiftsTag = 11, kServiceTag = 12 };

}  // namespace

void VQSuUserVC::registerActivityCell(platform::TableView& table) {
  table.registerCell(kUserCenterActivityCell, [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQSuHomeCell>(kUserCenterActivityCell)); });
}

// A failure keeps the rows.
void VQSuUserVC::loadMsgData() { loader_.loadActivities(platform::bindWeak(this, &VQSuUserVC::didLoadActivities)); }

void VQSuUserVC::didLoadActivities(std::vector<std::shared_ptr<VQSuHomeMsgModel>> models) {
  msgArr_ = std::move(models);
  if (auto table = tableView()) table->reloadData();
  view()->setNeedsLayout();
}

int VQSuUserVC::numberOfRows(platform::TableView&, int) { return int(msgArr_.size()); }

std::shared_ptr<platform::TableViewCell> VQSuUserVC::cellForRow(platform::TableView& table, platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQSuHomeCell>(table.dequeueReusableCell(kUserCenterActivityCell));
  // A missing cell or one of another type is answered with a blank cell, so the table still gets a
  // cell for the row.
  if (!cell) return std::make_shared<platform::TableViewCell>();
  // A row outside the list leaves the cell without a new model. With three activities, rows 0 to 2
  // are filled and row 3 is not.
  if (path.row >= 0 && std::size_t(path.row) < msgArr_.size()) cell->setModel(msgArr_[std::size_t(path.row)]);
  return cell;
}

void VQSuUserVC::didSelectRow(platform::TableView&, platform::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= msgArr_.size()) return;
  goToWebWithName("活动详情", msgArr_[std::size_t(path.row)]->url);
}

void VQSuUserVC::goToOtherVC(platform::Button& sender) {
  // Checked once for all shortcuts, including the web page, which would need the navigation
  // controller as well.
  auto navigation = navigationController();
  if (!navigation) return;
  switch (sender.tag()) {
    case kServersTag:
      // The server list comes from instantiate(), which may return null; nothing is pushed then.
      if (auto servers = VQSuServerVC::instantiate()) navigation->pushViewController(servers, true);
      break;
    case kGiftsTag:
      navigation->pushViewController(std::make_shared<VQSuGiftVC>(), true);
      break;
    case kServiceTag:
      goToWebWithName("客服", EndpointTable::url(EndpointTable::customerServicePage) + getWebViewURLArgument());
      break;
    default:
      break;
  }
}

void VQSuUserVC::goToMoreActivityVC() {
  if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<VQSuActivityVC>(), true);
}

void VQSuUserVC::goToMsgVC() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto messages = std::make_shared<VQUserMsgVC>();
  // Set before the push, so it is in place when the first message is confirmed as read. The block
  // holds the user center weakly and lowers the badge by one per call: 3 becomes 2, and at 1 the
  // badge is hidden.
  messages->setRefreshBlock(msgRefreshBlock());
  navigation->pushViewController(messages, true);
}

}  // namespace keltar
