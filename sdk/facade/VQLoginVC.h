#pragma once
// The login window: a window of its own over the game with a panel of three form pages
// (password login, phone registration, one-key registration). It logs the player in, walks
// through the server's decisions after a login (real-name entry, the notice), hands the session
// to the game, starts the floating button's play-time timer and releases its window. A login
// refused because the client is too old turns the panel into an update prompt for good.
//
// The controller is the scene "VQLoginVC" of the storyboard "VQUserShow". It lives as long as
// its window, which it keeps itself and drops at the end of the hand-over. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "sdk/net/LoginResult.h"
#include "sdk/ui/VQBaseVC.h"

namespace keltar {

class VQPhoneLoginView;
class VQPwdLoginView;
class VQRandomLoginView;
class VQPostNameView;
class VQUpdateView;

class VQLoginVC : public VQBaseVC, public platform::ScrollViewDelegate {
 public:
  using Text = std::optional<std::string>;
  using SuccessBlock =
      std::function<void(const Text& loginTime, const Text& userName, const Text& sign, const Text& rzStatus)>;
  using FailedBlock = std::function<void(const Text& message, const Text& code)>;

  // The window, the panel and the animations.
  static constexpr double kWindowDimAlpha = 0.5;
  static constexpr double kWindowFadeIn = 0.5;
  static constexpr double kWindowFadeOut = 0.3;
  static constexpr double kPanelCornerRadius = 8;
  static constexpr double kPanelOffset = 600;
  static constexpr double kEntranceDuration = 0.5;
  static constexpr double kEntranceDamping = 0.6;
  static constexpr double kEntranceVelocity = 0.8;
  static constexpr double kExitDuration = 0.3;
  static constexpr double kExitDamping = 0.75;
  static constexpr double kPageWidth = 300;
  static constexpr double kPageHeight = 270;
  static constexpr double kRealNameHeight = 310;
  static constexpr double kCoverAlpha = 0.2;
  static constexpr double kPostLoginPause = 1.0;
  static constexpr int kFirstTabTag = 10;

  // Makes the class known to layout files (once per process).

  // Opens the login window. Both callbacks are required. Gives the controller, or null when the
  // scene cannot be loaded (the failure callback then hears why, with code "0"). While a login
  // window is open, it is given the new callbacks instead of a second window opening.
  static std::shared_ptr<VQLoginVC> loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  bool shouldAutorotate() const override { return false; }

  // Tabs and pages.
  void doTypeBtnClick(platform::Button& button);
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(platform::ScrollView&) override {}

  // Logging in and registering.
  void quickLogin();
  void pwdLoginWithName(const Text& name, const Text& pwd);
  void doRegisterWithName(const Text& name, const Text& pwd);
  void doPhoneRegisterWithNumber(const Text& number, const Text& code, const Text& pwd);

  // After a login.
  void initGameView();
  void ShowOrHideNotice();
  void goToGameWithResponse(const std::shared_ptr<LoginResult>& response);
  void loginSuccessLogintime(const Text& loginTime, const Text& userName, const Text& sign,
                             const std::shared_ptr<LoginResult>& loginData);
  void loginFailedMessage(const Text& message, const Text& code);
  void goBackToPreviousWindow();
  void HBXSubNameVCLoginOut();

  std::shared_ptr<platform::Window> keyWindow() const { return keyWindow_; }
  std::shared_ptr<platform::Button> oneBtn() const { return oneBtn_.lock(); }
  std::shared_ptr<platform::Button> nowBtn() const { return nowBtn_.lock(); }
  std::shared_ptr<platform::View> indicator() const { return indicator_.lock(); }
  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<platform::View> btnsView() const { return btnsView_.lock(); }
  std::shared_ptr<platform::View> loginView() const { return loginView_.lock(); }
  const std::shared_ptr<LoginResult>& loginData() const { return loginData_; }

  // The parts of the panel, each made on first use.
  std::shared_ptr<VQPwdLoginView> pwdView();
  std::shared_ptr<VQPhoneLoginView> phoneView();
  std::shared_ptr<VQRandomLoginView> randomView();
  std::shared_ptr<VQPostNameView> realView();
  std::shared_ptr<VQUpdateView> updateView();
  std::shared_ptr<platform::View> coverView();

 private:
  friend void registerFacadeLayoutClasses();
  static void registerLayoutClass();
  // The window is up and its hand-over has not begun.
  bool isOpen() const { return keyWindow_ && !closing_; }
  void openWindow(SuccessBlock success, FailedBlock failed);
  void _initUI();
  void _initScrollView();
  void fillPasswordForm();
  void showNotice(const std::string& content);
  void showUpdatePrompt(const Text& url);
  void toastOnPanel(const Text& message);
  void showHUD();
  void hideHUD();

  std::shared_ptr<platform::Window> keyWindow_;
  std::weak_ptr<platform::Button> oneBtn_;
  std::weak_ptr<platform::Button> nowBtn_;
  std::weak_ptr<platform::View> indicator_;
  std::weak_ptr<platform::ScrollView> scrollView_;
  std::weak_ptr<platform::View> btnsView_;
  std::weak_ptr<platform::View> loginView_;
  std::shared_ptr<VQPhoneLoginView> phoneView_;
  std::shared_ptr<VQPwdLoginView> pwdView_;
  std::shared_ptr<VQRandomLoginView> randomView_;
  std::shared_ptr<VQPostNameView> realView_;
  std::shared_ptr<VQUpdateView> updateView_;
  std::shared_ptr<platform::View> coverView_;
  SuccessBlock SuccessBlock_;
  FailedBlock FailedBlock_;
  std::shared_ptr<LoginResult> loginData_;
  bool closing_ = false;
};

}  // namespace keltar
