// Building the user center, its appearance and its layout: the sections of the page are stacked
// one under the other in the scroll view, so the welfare text and the activity rows can change
// their height.
#include "sdk/assistant/VQSuUserVC.h"

#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/ShareVale.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/ui/ButtonHelpers.h"
#include "sdk/ui/ImageHelpers.h"
#include "sdk/ui/ViewDecoration.h"
#include "sdk/ui/ViewFrame.h"

namespace keltar {

namespace {

// The shortcut buttons are found by their view tags, 10 to 14 inclusive, so these bounds must
// match the tags in the scene.
constexpr int kUserCenterFirstShortcut = 10;
constexpr int kUserCenterLastShortcut = 14;
constexpr double kUserCenterSectionGap = 10;
constexpr double kUserCenterShadowRadius = 10;
constexpr double kUserCenterShortcutSpace = 5;

platform::Color userCenterOrange() { return platform::Color::rgb(1, 127 / 255.0, 0, 1); }

}  // namespace

void VQSuUserVC::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<VQSuUserVC>("VQSuUserVC")
      .outlet("scrollView", &VQSuUserVC::scrollView_)
      .outlet("onePic", &VQSuUserVC::onePic_)
      .outlet("twoPic", &VQSuUserVC::twoPic_)
      .outlet("userView", &VQSuUserVC::userView_)
      .outlet("iconView", &VQSuUserVC::iconView_)
      .outlet("nickL", &VQSuUserVC::nickL_)
      .outlet("nameL", &VQSuUserVC::nameL_)
      .outlet("btnsView", &VQSuUserVC::btnsView_)
      .outlet("infoView", &VQSuUserVC::infoView_)
      .outlet("setView", &VQSuUserVC::setView_)
      .outlet("topHeight", &VQSuUserVC::topHeight_)
      .outlet("msgNumL", &VQSuUserVC::msgNumL_)
      .outlet("rzL", &VQSuUserVC::rzL_)
      .outlet("suspendStatusBtn", &VQSuUserVC::suspendStatusBtn_)
      .outlet("autoLoginBtn", &VQSuUserVC::autoLoginBtn_)
      .outlet("activityView", &VQSuUserVC::activityView_)
      .outlet("versionL", &VQSuUserVC::versionL_)
      .outlet("platView", &VQSuUserVC::platView_)
      .outlet("platL", &VQSuUserVC::platL_)
      .outlet("fuliView", &VQSuUserVC::fuliView_)
      .outlet("fuliL", &VQSuUserVC::fuliL_)
      .outlet("fuliHeight", &VQSuUserVC::fuliHeight_)
      .outlet("fuliMoreBtn", &VQSuUserVC::fuliMoreBtn_)
      .outlet("fuliBottom", &VQSuUserVC::fuliBottom_)
      .outlet("tableView", &VQSuUserVC::tableView_)
      .outlet("headerView", &VQSuUserVC::headerView_)
      .action("goBack", &VQSuUserVC::goBack)
      .action("doLogout", &VQSuUserVC::doLogout)
      .action("goToWebUser", &VQSuUserVC::goToWebUser)
      .action("goToWebAgreement", &VQSuUserVC::goToWebAgreement)
      .action("platBtnClick", &VQSuUserVC::platBtnClick)
      .action("goToMoreActivityVC", &VQSuUserVC::goToMoreActivityVC)
      .action("goToMsgVC", &VQSuUserVC::goToMsgVC)
      .action("goToRz", &VQSuUserVC::goToRz)
      .action("showForgetView", &VQSuUserVC::showForgetView)
      .action("doCopy", &VQSuUserVC::doCopy)
      .action("doAutoLoginBtnClick", &VQSuUserVC::doAutoLoginBtnClick)
      .action("doShowOrHideSuspenBtn", &VQSuUserVC::doShowOrHideSuspenBtn)
      .action("doFuliMoreBtnClick", &VQSuUserVC::doFuliMoreBtnClick);
}

void VQSuUserVC::viewDidLoad() {
  ViewController::viewDidLoad();
  _initUI();
}

// The platform's scroll views never adjust their content insets on their own, so the scroll
// view needs no setting for it.
void VQSuUserVC::_initUI() {
  msgArr_.clear();
  if (auto label = versionL()) label->setText(std::string(EndpointTable::sdkVersion));
  for (const auto& pic : {onePic_.lock(), twoPic_.lock()}) {
    if (pic) pic->setImage(imageWithColor(userCenterOrange()));
  }
  if (auto button = autoLoginBtn()) button->setSelected(!ShareVale::sharedInstance().isNotAutoLogin());
  if (auto icon = iconView()) {
    icon->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(sharedAs<VQSuUserVC>(), &VQSuUserVC::goToWebUserFromTap);
    icon->addGestureRecognizer(tap);
  }
  if (auto table = tableView()) {
    registerActivityCell(*table);
    table->setRowHeight(kActivityRowHeight);
  }
  loadData();
}

void VQSuUserVC::goToWebUserFromTap(platform::GestureRecognizer&) { goToWebUser(); }

void VQSuUserVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  // Despite its name, isFirst_ is false until the first appearance has passed. That appearance
  // skips the load, as _initUI has already started one; each later one, such as a return from a
  // pushed screen, loads again.
  if (!isFirst_) {
    isFirst_ = true;
    return;
  }
  loadData();
}

void VQSuUserVC::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Undoes the hiding done in viewWillAppear, so that a screen pushed from here has its navigation
  // bar.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void VQSuUserVC::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  // Setting a constant lays the view out again, so only a change is set.
  const double top = view()->safeAreaInsets().top;
  if (topHeight_ && topHeight_->constant() != top) topHeight_->setConstant(top);
}

void VQSuUserVC::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  layoutSections();
  if (isLayout_) return;
  if (auto card = userView_.lock()) viewShadowWithCornerRadius(*card, 10, 3, {0, 2});
  for (const auto& section : {btnsView_.lock(), infoView_.lock(), setView_.lock(), activityView_.lock(),
                              platView_.lock(), fuliView_.lock()}) {
    if (section) viewShadowWithRadius(*section, kUserCenterShadowRadius);
  }
  if (auto buttons = btnsView()) {
    for (int tag = kUserCenterFirstShortcut; tag <= kUserCenterLastShortcut; ++tag) {
      auto button = std::dynamic_pointer_cast<platform::Button>(buttons->viewWithTag(tag));
      if (!button) continue;
      button->addTarget(sharedAs<VQSuUserVC>(), &VQSuUserVC::goToOtherVC, platform::ControlEvent::touchUpInside);
      button->layoutIfNeeded();
      buttonLayoutWithEdgeInsetsStyle(*button, ButtonEdgeInsetsStyleTop, kUserCenterShortcutSpace);
    }
  }
  isLayout_ = true;
}

// The header bar under the safe-area spacer and the scroll view under it; in the scroll view
// the decorative band at the top and the sections in their order of the scene, each
// kUserCenterSectionGap under the one before.
void VQSuUserVC::layoutSections() {
  auto root = view();
  auto header = headerView_.lock();
  auto scroll = scrollView();
  // Everything below is measured from these two views, so without either one no section is moved.
  if (!header || !scroll) return;
  const double top = topHeight_ ? topHeight_->constant() : 0;
  setTop(*header, top);
  // The header is moved first because its bottom is the scroll view's top. With an inset of 20, a
  // header 44 high and a root 667 high, the scroll view starts at 64 and is 603 high; the lower
  // limit of 0 covers a root shorter than the header.
  scroll->setFrame({0, bottom(*header), width(*root), std::max(0.0, height(*root) - bottom(*header))});
  if (auto fuli = fuliView_.lock(); fuli && fuliL()) {
    auto text = fuliL();
    auto spacer = fuliBottom_ ? fuliBottom_->item() : nullptr;
    // The spacer moves under the text before its bottom is read for the section's height. For text
    // ending at 90, a spacer 40 high makes the section 130 high; without a spacer it is 90 + 15 =
    // 105.
    if (spacer) setTop(*spacer, bottom(*text));
    setHeight(*fuli, spacer ? bottom(*spacer) : bottom(*text) + kWelfareBottomWhole);
  }
  if (auto activities = activityView_.lock(); activities && tableView()) {
    auto table = tableView();
    // The table is made as tall as all its rows, three of them giving 120, so it needs no
    // scrolling of its own inside the page.
    setHeight(*table, kActivityRowHeight * double(msgArr_.size()));
    setHeight(*activities, bottom(*table));
  }
  double y = kUserCenterSectionGap;
  for (const auto& sub : scroll->subviews()) {
    // The band stays where it is and takes no part in the stack, and a hidden section leaves no
    // gap. Two visible sections 100 high land at 10 and 120, which leaves y at 230.
    if (sub == onePic_.lock() || sub->isHidden()) continue;
    setTop(*sub, y);
    y = bottom(*sub) + kUserCenterSectionGap;
  }
  // y already holds the gap under the last section; the bottom inset is added so that the end of
  // the page can scroll clear of it. With y at 230 and an inset of 34 the content is 264 high.
  scroll->setContentSize({width(*scroll), y + root->safeAreaInsets().bottom});
}

double VQSuUserVC::welfareThreeLines() {
  // Rounding up keeps a fraction of a point from cutting the last line: a line height of 15.5
  // gives 46.5, returned as 47.
  return std::ceil(kWelfareCutLines * platform::Font::system(kWelfareFontSize).lineHeight());
}

}  // namespace keltar
