/*
 * Runs the account and password form and its drop-down of saved accounts. The list is not kept
 * here: row count, cells and selection each read it from ShareVale again, so a change shows only
 * after reloadData. doBtnClick opens and closes the drop-down by the button's selected state, and
 * picking a row fills both fields and closes it through the same method. loginBlock_ gets the two
 * texts once isOK passes.
 */
#include "sdk/login/VQPwdLoginView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/login/VQAccountCell.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/ColorHelpers.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/ui/ViewFromXib.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar {

namespace {

// Serves both as the reuse identifier and as the layout name given to viewFromXib, so registering
// and dequeuing must go on sharing it.
const char* const kAccountCell = "VQAccountCell";
// Space above the first row and below the last, inside the border: the four accounts the list
// holds at most fill the table's height exactly, with the rows clear of the border.
constexpr double kPickerPadding = 4;

std::shared_ptr<platform::View> pickerPadding(double width) {
  auto spacer = std::make_shared<platform::View>(platform::Rect{0, 0, width, kPickerPadding});
  spacer->setBackgroundColor(platform::Color::clear());
  return spacer;
}

std::string textOf(const std::shared_ptr<platform::TextField>& field) { return field ? field->text() : std::string(); }

// Record `row` of the saved-account list as it is stored now.
std::optional<platform::Value> accountAt(int row) {
  auto list = ShareVale::sharedInstance().getAccountList();
  // The list may have shrunk since the table last counted its rows: with four records, row 4 gives
  // nullopt. The sign is tested before the cast, which would turn -1 into a huge index.
  if (!list || !list->is_array() || row < 0 || std::size_t(row) >= list->size()) return std::nullopt;
  return (*list)[std::size_t(row)];
}

std::string field(const platform::Value& record, const char* key) {
  return platform::textValue(platform::member(record, key)).value_or("");
}

}  // namespace

void VQPwdLoginView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQPwdLoginView>("VQPwdLoginView")
      .outlet("nameF", &VQPwdLoginView::nameF_)
      .outlet("pwdF", &VQPwdLoginView::pwdF_)
      .outlet("tableView", &VQPwdLoginView::tableView_)
      .outlet("showUsersBtn", &VQPwdLoginView::showUsersBtn_)
      .action("loginBtnClick:", &VQPwdLoginView::loginBtnClick)
      .action("forgetPwd", &VQPwdLoginView::forgetPwd)
      .action("doBtnClick:", &VQPwdLoginView::doBtnClick)
      .awakeFromLayout(&VQPwdLoginView::awakeFromNib);
}

void VQPwdLoginView::awakeFromNib() {
  if (auto table = tableView()) styleTableView(*table);
}

void VQPwdLoginView::styleTableView(platform::TableView& table) {
  auto& layer = table.layer()->mutableState();
  layer.cornerRadius = 1;
  table.setClipsToBounds(true);
  layer.borderWidth = 1;
  layer.borderColor = platform::Color::rgb(200 / 255.0, 200 / 255.0, 200 / 255.0, 1);
  table.setBackgroundColor(colorWithHexString("#f6f6f6"));
  table.registerCell(kAccountCell, [] { return std::shared_ptr<platform::TableViewCell>(viewFromXib<VQAccountCell>(kAccountCell)); });
  // Four rows of 40 and two pads of 4 come to 168 points, so a change to the row height or the
  // padding changes what fits in the table.
  table.setRowHeight(40);
  table.setTableHeaderView(pickerPadding(table.bounds().size.width));
  table.setTableFooterView(pickerPadding(table.bounds().size.width));
  table.setHidden(true);
}

void VQPwdLoginView::loginBtnClick(platform::Button&) {
  endEditing(true);
  if (!isOK() || !loginBlock_) return;
  loginBlock_(textOf(nameF()), textOf(pwdF()));
}

bool VQPwdLoginView::isOK() {
  const char* failure = nullptr;
  // Five characters are refused and six pass, counted in UTF-16 units; the password only has to be
  // non-empty.
  if (platform::utf16Length(textOf(nameF())) < 6) failure = "用户名不少于6位";
  else if (textOf(pwdF()).empty()) failure = "请输入密码";
  if (failure) HBXMessage::showMessage(failure, sharedView());
  return failure == nullptr;
}

void VQPwdLoginView::forgetPwd() {
  auto host = myVC_.lock();
  if (auto nav = host ? host->navigationController() : nullptr) VQSuWebVC::open(*nav, "忘记密码", EndpointTable::forgotPageURL());
}

void VQPwdLoginView::doBtnClick(platform::Button& sender) {
  sender.setSelected(!sender.isSelected());
  auto table = tableView();
  if (!table) return;
  table->setHidden(!sender.isSelected());
  // Reloading at each opening picks up accounts stored since the last one and compares the rows
  // with the name now in the field.
  if (sender.isSelected()) table->reloadData();
}

int VQPwdLoginView::numberOfRows(platform::TableView&, int) {
  auto list = ShareVale::sharedInstance().getAccountList();
  return list && list->is_array() ? int(list->size()) : 0;
}

std::shared_ptr<platform::TableViewCell> VQPwdLoginView::cellForRow(platform::TableView& table, platform::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VQAccountCell>(table.dequeueReusableCell(kAccountCell));
  auto record = accountAt(path.row);
  // Without a cell of the right class or a record for the row, the table still gets a plain empty
  // cell instead of null.
  if (!cell || !record) return std::make_shared<platform::TableViewCell>();
  // The account now in the name field offers no delete button. The flag is set for both outcomes,
  // because a reused cell may still carry the state of another row.
  if (auto close = cell->closeBtn()) close->setHidden(field(*record, "account") == textOf(nameF()));
  cell->setDic(*record);
  // Held weakly, so that a row's block does not keep alive the table that shows the row. The block
  // deletes by account name, as row numbers shift once a record is gone.
  auto weakTable = table.weakThis<platform::TableView>();
  cell->setBackBlock([weakTable](const std::string& account) {
    ShareVale::sharedInstance().delAccount(account);
    if (auto t = weakTable.lock()) t->reloadData();
  });
  return cell;
}

void VQPwdLoginView::didSelectRow(platform::TableView&, platform::IndexPath path) {
  auto record = accountAt(path.row);
  // With the record gone, the fields stay as they are and the list stays open.
  if (!record) return;
  if (auto name = nameF()) name->setText(field(*record, "account"));
  if (auto pwd = pwdF()) pwd->setText(field(*record, "password"));
  // This toggles instead of closing outright: a row can be picked while the list is open, so the
  // selected button turns unselected and the table hides. Called with the button unselected, it
  // would open the list.
  if (auto button = showUsersBtn()) doBtnClick(*button);
}

bool VQPwdLoginView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  // Return in the name field moves on to the password; in the password field it only gives up the
  // focus.
  if (&field == nameF().get()) {
    if (auto pwd = pwdF()) pwd->becomeFirstResponder();
  }
  return true;
}

void VQPwdLoginView::touchesBegan(const platform::Touches&, const platform::Event&) { endEditing(true); }

}  // namespace keltar
