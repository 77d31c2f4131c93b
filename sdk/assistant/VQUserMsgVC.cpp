/*
 * Loads the player's messages page by page, shows them as rows and marks a message read once it
 * has been opened. viewDidLoad registers the cell and asks for the first page; a successful header
 * refresh replaces dataSource_, a footer refresh appends to it, and the table's rows are read from
 * it. Selecting a row opens its page and, for an unread message, posts its id to the server. The
 * list, the visible cell and the pending request share one model object, so a confirmation that
 * changes its status reaches them all.
 */
#include "sdk/assistant/VQUserMsgVC.h"

#include "platform/ui/BindWeak.h"
#include "sdk/assistant/VQModelMapper.h"
#include "sdk/assistant/VQUserMsgCell.h"
#include "sdk/core/ShareVale.h"
#include "sdk/net/HBXRvkNetTool.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

// One name serves as both the layout file to load and the reuse identifier, so registering and
// dequeuing cannot drift apart.
constexpr const char* kMessageCell = "VQUserMsgCell";

}  // namespace

void VQUserMsgVC::viewDidLoad() {
  VQRefreshViewController::viewDidLoad();
  _initUI();
}

void VQUserMsgVC::_initUI() {
  setNavTitle("消息中心");
  tableView()->registerCell(kMessageCell,
                            [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQUserMsgCell>(kMessageCell)); });
  tableView()->setRowHeight(kRowHeight);
  // Loads the first page without waiting for a pull; the cell is registered by then, so arriving
  // rows can be dequeued.
  tableViewDidTriggerHeaderRefresh();
}

void VQUserMsgVC::viewWillLayoutSubviews() {
  const platform::Rect bounds = view()->bounds();
  const platform::EdgeInsets safe = view()->safeAreaInsets();
  tableView()->setFrame({0, safe.top, bounds.size.width, bounds.size.height - safe.bottom});
}

// Both refreshes use these parameters, so later pages belong to the same user and channel as the
// first. A missing value is sent as an empty text, which keeps both keys in the request.
platform::Value VQUserMsgVC::listParameters() const {
  auto& session = ShareVale::sharedInstance();
  return {{wire::ContentRequest::userName, session.userName().value_or("")},
          {wire::ContentRequest::channel, session.chanelid().value_or("")}};
}

// The first page counts only with status "a" = 1; another status shows the server's message.
void VQUserMsgVC::tableViewDidTriggerHeaderRefresh() {
  loadPage(true, EndpointTable::messageList, listParameters(), [this](const platform::Value& reply) {
    if (serverStatus(platform::member(reply, wire::ContentReply::status)) != ServerStatus::success) {
      HBXMessage::showMessage(platform::textValue(platform::member(reply, wire::ContentReply::message)),
                              view());
      // Leaves before dataSource_ is touched, so the rows already loaded stay.
      return;
    }
    dataSource_ = modelArray<VQUserMsgModel>(platform::member(reply, wire::ContentReply::data));
    didLoadPage(true, platform::member(reply, wire::ContentReply::messagePage),
                platform::member(reply, wire::ContentReply::messageCount));
  });
}

void VQUserMsgVC::tableViewDidTriggerFooterRefresh() {
  loadPage(false, EndpointTable::messageList, listParameters(), [this](const platform::Value& reply) {
    auto messages = modelArray<VQUserMsgModel>(platform::member(reply, wire::ContentReply::data));
    dataSource_.insert(dataSource_.end(), messages.begin(), messages.end());
    didLoadPage(false, platform::member(reply, wire::ContentReply::messagePage), nullptr);
  });
}

int VQUserMsgVC::numberOfRows(platform::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> VQUserMsgVC::cellForRow(platform::TableView& table, platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQUserMsgCell>(table.dequeueReusableCell(kMessageCell));
  // Without a cell of the right class, or for a row outside the list, the base class supplies the
  // cell. The sign is tested first because -1 cast to size_t would be a huge index.
  if (!cell || path.row < 0 || std::size_t(path.row) >= dataSource_.size()) {
    return VQRefreshViewController::cellForRow(table, path);
  }
  cell->setModel(dataSource_[std::size_t(path.row)]);
  return cell;
}

void VQUserMsgVC::didSelectRow(platform::TableView&, platform::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= dataSource_.size()) return;
  // Copies the shared pointer, so the message outlives a refresh that replaces the list.
  const auto model = dataSource_[std::size_t(path.row)];
  goToWebWithName(model->title, model->url);
  if (!model->isRead()) readNewsWithModel(model, path);
}

void VQUserMsgVC::readNewsWithModel(const std::shared_ptr<VQUserMsgModel>& model, platform::IndexPath indexPath) {
  if (!model) return;
  platform::Value parameters = platform::Value::object();
  parameters[std::string(wire::ContentRequest::messageId)] = model->msgId;
  parameters[std::string(wire::ContentRequest::userName)] = ShareVale::sharedInstance().userName().value_or("");
  HBXRvkNetTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::message), parameters,
      platform::bindWeak(this, [model, indexPath](VQUserMsgVC& me, platform::Value reply) {
        // Any other status, like an HTTP error, leaves the message unread, so opening it again
        // sends the request again.
        const bool read = serverStatus(platform::member(reply, wire::ContentReply::status)) == ServerStatus::success;
        if (read) me.didReadMessage(model, indexPath);
      }),
      [](platform::HttpError) {});
}

// A message opened again before its first read was confirmed is confirmed twice; only the first
// lowers the badge.
void VQUserMsgVC::didReadMessage(const std::shared_ptr<VQUserMsgModel>& model, platform::IndexPath indexPath) {
  if (model->isRead()) return;
  model->status = "1";
  // The list may have been reloaded since the request, so this index path can now show another
  // message; comparing the models avoids redrawing the wrong row. With no cell there, the new
  // status shows when cellForRow next sets the model.
  if (auto cell = std::dynamic_pointer_cast<VQUserMsgCell>(tableView()->cellForRow(indexPath));
      cell && cell->model() == model) {
    cell->setModel(model);
  }
  if (refreshBlock_) refreshBlock_();
}

}  // namespace keltar
