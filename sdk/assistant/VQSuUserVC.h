#pragma once
// The user center: the player's home inside the SDK, opened full screen by the floating button
// in its own VQNavigationController. It shows the account (avatar, nickname, platform coins,
// real-name status, unread-message badge), the game's welfare text, the platform-exclusive
// activity, the three newest activities, five shortcut buttons and the account settings, and
// pushes the list screens, the web pages and the two account forms from there. What it loads
// comes through its UserCenterLoader; the account forms are kept by its UserCenterAccountForms.
//
// The scene "VQSuUserVC" of the storyboard "VQSuTabBarVC" (registered by registerAssistantLayoutClasses()).
// The presenter sets the logout callback; nothing else is passed in. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/assistant/HBXHelperBtnLogoutTaker.h"
#include "sdk/assistant/UserCenterAccountForms.h"
#include "sdk/assistant/UserCenterLoader.h"

namespace keltar {

class VQSuForgetView;
class VQSuRzView;

class VQSuUserVC : public platform::ViewController,
                   public HBXHelperBtnLogoutTaker,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
 public:
  static constexpr double kWelfareFontSize = 13;
  static constexpr int kWelfareCutLines = 3;
  static constexpr double kWelfareBottomCut = 40;   // room for the expand button
  static constexpr double kWelfareBottomWhole = 15;
  static constexpr double kActivityRowHeight = 40;


  void setLogoutBlock(std::function<void()> block) override { logoutBlock_ = std::move(block); }
  const std::function<void()>& logoutBlock() const { return logoutBlock_; }

  // --- State -----------------------------------------------------------------------------------
  // The "c" object of the last successful profile reply (null before one).
  const platform::Value& dic() const { return dic_; }
  const std::vector<std::shared_ptr<VQSuHomeMsgModel>>& msgArr() const { return msgArr_; }
  bool isRz() const { return isRz_; }
  // Stores the flag and shows "已认证" or "未认证" in rzL.
  void setIsRz(bool isRz);
  bool isBang() const { return isBang_; }
  double fuliRealHeight() const { return fuliRealHeight_; }
  // kWelfareCutLines lines of the welfare font, rounded up.
  static double welfareThreeLines();

  // --- Outlets ---------------------------------------------------------------------------------
  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<platform::ImageView> iconView() const { return iconView_.lock(); }
  std::shared_ptr<platform::Label> nickL() const { return nickL_.lock(); }
  std::shared_ptr<platform::Label> nameL() const { return nameL_.lock(); }
  std::shared_ptr<platform::View> btnsView() const { return btnsView_.lock(); }
  std::shared_ptr<platform::Label> msgNumL() const { return msgNumL_.lock(); }
  std::shared_ptr<platform::Label> rzL() const { return rzL_.lock(); }
  std::shared_ptr<platform::Button> suspendStatusBtn() const { return suspendStatusBtn_.lock(); }
  std::shared_ptr<platform::Button> autoLoginBtn() const { return autoLoginBtn_.lock(); }
  std::shared_ptr<platform::Label> versionL() const { return versionL_.lock(); }
  std::shared_ptr<platform::Label> platL() const { return platL_.lock(); }
  std::shared_ptr<platform::Label> fuliL() const { return fuliL_.lock(); }
  // The constraints are held here: nothing else keeps them once the scene is loaded.
  const std::shared_ptr<platform::LayoutConstraint>& fuliHeight() const { return fuliHeight_; }
  const std::shared_ptr<platform::LayoutConstraint>& fuliBottom() const { return fuliBottom_; }
  const std::shared_ptr<platform::LayoutConstraint>& topHeight() const { return topHeight_; }
  std::shared_ptr<platform::Button> fuliMoreBtn() const { return fuliMoreBtn_.lock(); }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_.lock(); }
  // The two forms (null until first opened) and the layer that carries them.
  const std::shared_ptr<VQSuRzView>& rzView() const { return forms_.rzView(); }
  const std::shared_ptr<VQSuForgetView>& forgetView() const { return forms_.forgetView(); }
  std::shared_ptr<platform::View> coverView();

  // --- Life cycle ------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;

  // --- Loading ---------------------------------------------------------------------------------
  // The profile ("Home/index"); on success setUpUI and then the newest activities.
  void loadData();
  void setUpUI();
  // The three newest activities ("News/lists"); a failure keeps the rows.
  void loadMsgData();

  // --- Actions ---------------------------------------------------------------------------------
  // Closes the user center; the floating button shows again unless it was switched off.
  void goBack();
  // Logs out: login state 2, the logout callback, and the user center closes.
  void doLogout();
  void goToWebUser();
  void goToWebAgreement();
  void platBtnClick();
  // Shortcut buttons: 10 open servers, 11 gifts, 12 customer service; 13 and 14 nothing.
  void goToOtherVC(platform::Button& sender);
  void goToMoreActivityVC();
  void goToMsgVC();
  void goToRz();
  void showForgetView();
  void doCopy();
  void doAutoLoginBtnClick(platform::Button& sender);
  void doShowOrHideSuspenBtn(platform::Button& sender);
  void doFuliMoreBtnClick(platform::Button& sender);
  // Pushes the web page screen with the title and address.
  void goToWebWithName(const std::string& name, const std::string& url);
  // The message centre's callback after a confirmed read: the badge drops by one.
  std::function<void()> msgRefreshBlock();

  // --- Table -----------------------------------------------------------------------------------
  int numberOfRows(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, platform::IndexPath path) override;
  void didSelectRow(platform::TableView& table, platform::IndexPath path) override;

 private:
  friend void registerAssistantLayoutClasses();
  static void registerLayoutClass();
  void _initUI();
  void registerActivityCell(platform::TableView& table);
  void goToWebUserFromTap(platform::GestureRecognizer& recognizer);
  void showWelfare(const std::string& welfare);
  void doShowAlterWarnUser();
  void layoutSections();
  void didLoadProfile(const platform::Value& dic);
  void didLoadActivities(std::vector<std::shared_ptr<VQSuHomeMsgModel>> models);

  std::weak_ptr<platform::ScrollView> scrollView_;
  std::weak_ptr<platform::ImageView> onePic_;
  std::weak_ptr<platform::ImageView> twoPic_;
  std::weak_ptr<platform::View> userView_;
  std::weak_ptr<platform::ImageView> iconView_;
  std::weak_ptr<platform::Label> nickL_;
  std::weak_ptr<platform::Label> nameL_;
  std::weak_ptr<platform::View> btnsView_;
  std::weak_ptr<platform::View> infoView_;
  std::weak_ptr<platform::View> setView_;
  platform::Value dic_;
  std::shared_ptr<platform::LayoutConstraint> topHeight_;
  std::weak_ptr<platform::Label> msgNumL_;
  bool isBang_ = false;
  std::weak_ptr<platform::Label> rzL_;
  bool isRz_ = false;
  std::weak_ptr<platform::Button> suspendStatusBtn_;
  std::weak_ptr<platform::Button> autoLoginBtn_;
  std::weak_ptr<platform::View> activityView_;
  bool isLayout_ = false;
  std::weak_ptr<platform::Label> versionL_;
  bool isFirst_ = false;
  std::weak_ptr<platform::View> platView_;
  std::weak_ptr<platform::Label> platL_;
  std::weak_ptr<platform::View> fuliView_;
  std::weak_ptr<platform::Label> fuliL_;
  std::shared_ptr<platform::LayoutConstraint> fuliHeight_;
  std::weak_ptr<platform::Button> fuliMoreBtn_;
  std::shared_ptr<platform::LayoutConstraint> fuliBottom_;
  double fuliRealHeight_ = 0;
  std::weak_ptr<platform::TableView> tableView_;
  std::vector<std::shared_ptr<VQSuHomeMsgModel>> msgArr_;
  std::function<void()> logoutBlock_;
  // The top bar of the screen (its own: the navigation bar is hidden here).
  std::weak_ptr<platform::View> headerView_;
  UserCenterLoader loader_;
  UserCenterAccountForms forms_;
};

}  // namespace keltar
