/*
 * Runs a login from the opening of its window to the hand-over of the session to the game. The
 * password form, the saved account and both registrations meet in pwdLoginWithName, whose success
 * fills ShareVale and loginData_ and goes on through initGameView, the real-name form where asked
 * for, ShowOrHideNotice, goToGameWithResponse and loginSuccessLogintime, which calls the game and
 * closes the window. Network callbacks hold the controller strongly until the reply, while the
 * blocks given to its own forms hold it weakly. closing_ marks the start of the hand-over, after
 * which a new request gets a window of its own.
 */
#include "sdk/facade/VQLoginVC.h"


#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/Value.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/login/VQNoticeVC.h"
#include "sdk/login/VQPhoneLoginView.h"
#include "sdk/login/VQPostNameView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQRandomLoginView.h"
#include "sdk/login/VQUpdateView.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/net/FailureCode.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/ui/HBXMessage.h"
#include "sdk/ui/VQBaseNav.h"
#include "sdk/ui/ViewFrame.h"
#include "sdk/ui/ViewFromXib.h"

namespace keltar {

namespace {

constexpr const char* kStoryboard = "VQUserShow";

// Missing text counts as 0, so an absent server field never passes the "== 1" tests below.
std::int64_t integerOf(const std::optional<std::string>& text) {
  return text ? platform::intValueOfText(*text) : 0;
}

// The login window on screen, if any, until its hand-over begins.
struct OpenLoginWindow {
  // Weak, so that this process-wide record does not keep a finished controller alive; lock() then
  // gives null.
  std::weak_ptr<VQLoginVC> controller;
};

// A form from its interface file; a missing or broken file is logged by the loader and leaves
// the page empty rather than ending the process.
template <class T>
std::shared_ptr<T> formFromXib(const char* name) {
  auto view = viewFromXib<T>(name);
  return view ? view : std::make_shared<T>(platform::Rect{});
}

}  // namespace

// Ties the names used in the layout file to members and methods. A name changed on one side only
// leaves its outlet empty, which is why the code below checks the outlets before use.
void VQLoginVC::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<VQLoginVC>("VQLoginVC")
      .outlet("oneBtn", &VQLoginVC::oneBtn_)
      .outlet("indicator", &VQLoginVC::indicator_)
      .outlet("scrollView", &VQLoginVC::scrollView_)
      .outlet("btnsView", &VQLoginVC::btnsView_)
      .outlet("loginView", &VQLoginVC::loginView_)
      .action("doTypeBtnClick:", &VQLoginVC::doTypeBtnClick)
      .action("quickLogin", &VQLoginVC::quickLogin);
}

// --- Opening -------------------------------------------------------------------------------

std::shared_ptr<VQLoginVC> VQLoginVC::loadAlterLoginVCResultSuccess(SuccessBlock success, FailedBlock failed) {
  HBXHelperBtn::hide();
  // Play time of the session being left is no longer reported: a verdict on it would lock the
  // game behind the window for whoever logs in next.
  HBXHelperBtn::shared()->stopTimer();
  // A second request while the window is open gets that window: the player sees one panel, and
  // the game's newest callbacks hear how the login ends.
  if (auto open = platform::processSingleton<OpenLoginWindow>().controller.lock(); open && open->isOpen()) {
    // Once closing_ is set, isOpen() is false, so a request made from inside the success callback
    // does not come here but opens a new window.
    open->SuccessBlock_ = std::move(success);
    open->FailedBlock_ = std::move(failed);
    return open;
  }
  std::string error;
  auto controller = std::dynamic_pointer_cast<VQLoginVC>(
      platform::instantiateScene(getBundlePath(), kStoryboard, "VQLoginVC", &error));
  // Null either because the scene did not load or because it is of another class; the fixed text
  // serves when the loader gave no error.
  if (!controller) {
    if (failed) failed(error.empty() ? std::string("VQLoginVC is no login controller") : error, std::string("0"));
    return nullptr;
  }
  controller->openWindow(std::move(success), std::move(failed));
  return controller;
}

void VQLoginVC::openWindow(SuccessBlock success, FailedBlock failed) {
  SuccessBlock_ = std::move(success);
  FailedBlock_ = std::move(failed);
  auto window = std::make_shared<platform::Window>();
  // The frame comes before the root controller so that the panel is laid out on the screen's size.
  window->setFrame(platform::Screen::main().bounds());
  auto nav = VQBaseNav::withRoot(sharedAs<VQLoginVC>());
  // The bar stays hidden from the start and the stack lets the dimmed window show through.
  nav->setNavigationBarHidden(true);
  nav->view()->setBackgroundColor(platform::Color::clear());
  window->setRootViewController(nav);
  // The controller holds its window and the window holds the controller through the navigation
  // stack. This ring keeps both alive after the caller lets go, until goBackToPreviousWindow drops
  // keyWindow_.
  keyWindow_ = window;
  platform::processSingleton<OpenLoginWindow>().controller = sharedAs<VQLoginVC>();
  window->setHidden(false);
  // The fade starts from black at zero alpha, so only the alpha moves, from 0 to 0.5.
  window->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0));
  platform::View::animate(kWindowFadeIn, [window] {
    window->setBackgroundColor(platform::Color::rgb(0, 0, 0, kWindowDimAlpha));
  });
}

// --- Appearance ----------------------------------------------------------------------------

void VQLoginVC::viewDidLoad() {
  VQBaseVC::viewDidLoad();
  // The view takes the screen's size before the panel is moved off screen, so its margins are
  // kept as the layout file sets them.
  view()->setFrame(platform::Screen::main().bounds());
  _initUI();
}

void VQLoginVC::viewWillAppear(bool animated) {
  VQBaseVC::viewWillAppear(animated);
  hiddenNavBar(true);
}

// Completes the entrance: _initUI left the panel 600 above its place, and the spring brings it
// back by returning the transform to identity.
void VQLoginVC::viewDidAppear(bool animated) {
  VQBaseVC::viewDidAppear(animated);
  auto settle = platform::bindWeak(loginView_, [](platform::View& panel) {
    panel.setTransform(platform::Transform::identity());
  });
  platform::View::animateWithSpring(kEntranceDuration, 0, kEntranceDamping, kEntranceVelocity,
                                    platform::AnimationOption::none, settle);
}

void VQLoginVC::_initUI() {
  view()->setBackgroundColor(platform::Color::clear());
  // The first tab counts as chosen from the start, so a tap on it does nothing in doTypeBtnClick.
  nowBtn_ = oneBtn_;
  if (auto line = indicator(); line && oneBtn()) setCenterX(*line, centerX(*oneBtn()));
  if (auto panel = loginView()) {
    panel->setTransform(platform::Transform::translation(0, -kPanelOffset));
    panel->layer()->mutableState().cornerRadius = kPanelCornerRadius;
    panel->setClipsToBounds(true);
  }
  _initScrollView();
  fillPasswordForm();
  auto& session = ShareVale::sharedInstance();
  // Logs in at once with the saved account. A player who backed out of the real-name form has the
  // style backedOutOfRealName and so must log in by hand.
  if (session.loginStyle() == LoginStyle::loggedIn && !session.isNotAutoLogin()) {
    pwdLoginWithName(session.userName(), session.passWord());
  }
}

void VQLoginVC::_initScrollView() {
  auto pages = scrollView();
  if (!pages) return;
  // Three pages of 300 make a width of 900, with the forms at 0, 300 and 600. The zero height
  // leaves nothing to scroll vertically.
  pages->setContentSize({3 * kPageWidth, 0});
  pages->setPagingEnabled(true);
  pages->setBounces(false);
  pages->addSubview(pwdView());
  pages->addSubview(phoneView());
  pages->addSubview(randomView());
}

// Runs when the panel is set up and again after each login, so the form shows the account held in
// the session; missing values empty the fields.
void VQLoginVC::fillPasswordForm() {
  auto& session = ShareVale::sharedInstance();
  auto form = pwdView();
  if (auto name = form->nameF()) name->setText(session.userName().value_or(""));
  if (auto pwd = form->pwdF()) pwd->setText(session.passWord().value_or(""));
}

// --- The parts of the panel ----------------------------------------------------------------

std::shared_ptr<VQPwdLoginView> VQLoginVC::pwdView() {
  if (pwdView_) return pwdView_;
  pwdView_ = formFromXib<VQPwdLoginView>("VQPwdLoginView");
  pwdView_->setFrame({0, 0, kPageWidth, kPageHeight});
  pwdView_->setLoginView(loginView());
  pwdView_->setMyVC(sharedAs<VQLoginVC>());
  // Bound weakly because the controller owns the form: a strong reference in the form's block
  // would keep both alive for good. The other forms do the same.
  pwdView_->setLoginBlock(platform::bindWeak(this, &VQLoginVC::pwdLoginWithName));
  return pwdView_;
}

std::shared_ptr<VQPhoneLoginView> VQLoginVC::phoneView() {
  if (phoneView_) return phoneView_;
  phoneView_ = formFromXib<VQPhoneLoginView>("VQPhoneLoginView");
  phoneView_->setFrame({kPageWidth, 0, kPageWidth, kPageHeight});
  phoneView_->setMyVC(sharedAs<VQLoginVC>());
  // A successful phone registration comes back to pwdLoginWithName, so this page has no login path
  // of its own.
  phoneView_->setLoginBlock(platform::bindWeak(this, &VQLoginVC::doPhoneRegisterWithNumber));
  return phoneView_;
}

std::shared_ptr<VQRandomLoginView> VQLoginVC::randomView() {
  if (randomView_) return randomView_;
  randomView_ = formFromXib<VQRandomLoginView>("VQRandomLoginView");
  randomView_->setFrame({2 * kPageWidth, 0, kPageWidth, kPageHeight});
  randomView_->setMyVC(sharedAs<VQLoginVC>());
  randomView_->setLoginBlock(platform::bindWeak(this, &VQLoginVC::doRegisterWithName));
  return randomView_;
}

std::shared_ptr<VQPostNameView> VQLoginVC::realView() {
  if (realView_) return realView_;
  realView_ = formFromXib<VQPostNameView>("VQPostNameView");
  // Placed on the panel itself rather than in the scroll view, and 310 high against the pages'
  // 270.
  realView_->setFrame({0, 0, kPageWidth, kRealNameHeight});
  realView_->setIsShowBackBtn(true);
  realView_->setRzBlock(platform::bindWeak(this, [](VQLoginVC& me) {
    auto panel = me.loginView();
    // A hidden panel means the notice step already runs for this login: a skip while the entry
    // is being sent, or a second reply to it, must not hand the session over twice.
    if (panel && panel->isHidden()) return;
    // Hiding the panel is also what the check above looks for, so it must happen before the notice
    // step starts.
    if (panel) panel->setHidden(true);
    me.ShowOrHideNotice();
  }));
  realView_->setBackBlock(platform::bindWeak(this, [](VQLoginVC& me) {
    // The progress display from pwdLoginWithName is still up while this form shows, since a
    // successful login does not remove it; without this the panel would stay busy after going
    // back.
    me.hideHUD();
    ShareVale::sharedInstance().setLoginStyle(LoginStyle::backedOutOfRealName);
  }));
  return realView_;
}

std::shared_ptr<VQUpdateView> VQLoginVC::updateView() {
  if (!updateView_) updateView_ = formFromXib<VQUpdateView>("VQUpdateView");
  return updateView_;
}

std::shared_ptr<platform::View> VQLoginVC::coverView() {
  if (coverView_) return coverView_;
  auto panel = loginView();
  // Sized to the panel's bounds at the first call and kept at that size. The prompt is centred in
  // it: on a panel of 300 by 340 its centre is (150, 170).
  coverView_ = std::make_shared<platform::View>(panel ? panel->bounds() : platform::Rect{});
  coverView_->setBackgroundColor(platform::Color::rgb(0, 0, 0, kCoverAlpha));
  auto prompt = updateView();
  auto bounds = coverView_->bounds();
  prompt->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
  coverView_->addSubview(prompt);
  return coverView_;
}

// --- Tabs and pages ------------------------------------------------------------------------

void VQLoginVC::doTypeBtnClick(platform::Button& button) {
  if (&button == nowBtn().get()) return;
  if (auto line = indicator()) setCenterX(*line, centerX(button));
  nowBtn_ = button.weakThis<platform::Button>();
  if (auto pages = scrollView()) {
    // Tag 12 is page 2, which at a scroll view width of 300 gives an offset of 600. The forms lie
    // kPageWidth apart, so the scroll view must be that wide for the pages to line up.
    pages->setContentOffset({width(*pages) * (button.tag() - kFirstTabTag), pages->contentOffset().y}, false);
  }
}

void VQLoginVC::scrollViewDidEndDecelerating(platform::ScrollView& pages) {
  scrollViewDidEndScrollingAnimation(pages);
  // Guards the division below when the view has no width yet.
  if (width(pages) <= 0) return;
  // The reverse of the tab's sum: offset 600 at width 300 is page 2, hence tag 12. doTypeBtnClick
  // then moves the indicator, and returns early if that tab is already current.
  int page = int(pages.contentOffset().x / width(pages));
  auto tabs = btnsView();
  auto button = tabs ? std::dynamic_pointer_cast<platform::Button>(tabs->viewWithTag(page + kFirstTabTag)) : nullptr;
  if (button) doTypeBtnClick(*button);
}

// --- Logging in and registering ------------------------------------------------------------

void VQLoginVC::quickLogin() {
  // Uses the account saved in the session, not what is typed in the password form.
  auto& session = ShareVale::sharedInstance();
  pwdLoginWithName(session.userName(), session.passWord());
}

// On success the progress display stays up through the pause and the notice request;
// ShowOrHideNotice removes it when the reply comes, or the real-name form's back block does.
void VQLoginVC::pwdLoginWithName(const Text& name, const Text& pwd) {
  showHUD();
  auto me = sharedAs<VQLoginVC>();
  LonginWithUsername(
      name, pwd,
      [me](std::shared_ptr<LoginResult> r) {
        auto& session = ShareVale::sharedInstance();
        // The session is filled before initGameView, which reads the name and password back from
        // it for the form. They come from the server's reply, not from the arguments.
        session.setUserName(r->userName());
        session.setPassWord(r->urserPwd());
        session.setSid(r->sid());
        session.setIsRz(r->isck());
        session.setLoginStyle(LoginStyle::loggedIn);
        me->loginData_ = r;
        me->initGameView();
      },
      [me](const Text& message, const Text& code) {
        me->hideHUD();
        // With this status the message is used as the update address, so it goes to the prompt
        // instead of a toast, and the game's failure callback is not called.
        if (serverStatus(code) == ServerStatus::updateRequired) {
          me->showUpdatePrompt(message);
          return;
        }
        me->toastOnPanel(message);
        // The window stays open for another try, so the game may hear several failures before one
        // success.
        me->loginFailedMessage(message, code);
      });
}

void VQLoginVC::doRegisterWithName(const Text& name, const Text& pwd) {
  showHUD();
  auto me = sharedAs<VQLoginVC>();
  registerNewWithUsername(
      name, pwd,
      [me](std::shared_ptr<RegisterResult> r) {
        me->hideHUD();
        // Registering alone does not start a session; the new account goes through the normal
        // login, which puts the progress display up again.
        me->pwdLoginWithName(r->userName(), r->userPwd());
      },
      [me](const Text& message) {
        me->hideHUD();
        me->toastOnPanel(message);
        // The registration callback brings only a message, so the code given to the game is a
        // fixed one.
        me->loginFailedMessage(message, codeText(FailureCode::registrationFailed));
      });
}

void VQLoginVC::doPhoneRegisterWithNumber(const Text& number, const Text& code, const Text& pwd) {
  showHUD();
  auto me = sharedAs<VQLoginVC>();
  registerNewWithPhoneNumber(
      number, code, pwd,
      [me](std::shared_ptr<RegisterResult> r) {
        me->hideHUD();
        // From here on the same as a one-key registration: the reply's name and password are
        // logged in, not the phone number that was typed.
        me->pwdLoginWithName(r->userName(), r->userPwd());
      },
      [me](const Text& message) {
        me->hideHUD();
        me->toastOnPanel(message);
        me->loginFailedMessage(message, codeText(FailureCode::registrationFailed));
      });
}

void VQLoginVC::showUpdatePrompt(const Text& url) {
  updateView()->setUrl(url);
  // The cover is made once, so a second refusal updates the address and adds the same view again
  // rather than stacking another.
  if (auto panel = loginView()) panel->addSubview(coverView());
}

// --- After a login -------------------------------------------------------------------------

void VQLoginVC::initGameView() {
  fillPasswordForm();
  auto me = sharedAs<VQLoginVC>();
  // The reply is read from loginData_ when the pause ends. An rz of "1" leads to the real-name
  // form, and anything else, missing included, goes straight to the notice.
  platform::postToMainAfter(kPostLoginPause, [me] {
    auto data = me->loginData_;
    if (data && integerOf(data->rz()) == 1) {
      me->realView()->setLoginData(data);
      if (auto panel = me->loginView()) panel->addSubview(me->realView());
      return;
    }
    me->ShowOrHideNotice();
  });
}

// Reached directly after the pause or from the real-name form's block. Every outcome leads to
// goToGameWithResponse, though a shown notice must be dismissed first.
void VQLoginVC::ShowOrHideNotice() {
  if (auto panel = loginView()) panel->setHidden(true);
  auto me = sharedAs<VQLoginVC>();
  GetNoticeWithSuccess(
      [me](std::shared_ptr<GetNotice> g) {
        me->hideHUD();
        auto& session = ShareVale::sharedInstance();
        // Status 1 shows the notice at every login; otherwise it shows only when its id differs
        // from the remembered one. With "7" remembered and another status, "7" is skipped and "8"
        // is shown.
        bool show = integerOf(g->status()) == 1 || g->noticeId() != session.noticeId();
        if (!show || !g->content()) {
          me->goToGameWithResponse(me->loginData_);
          return;
        }
        // Remembered only when there is content to show, so a notice that came without text can
        // still appear later.
        session.setNoticeId(g->noticeId());
        me->showNotice(*g->content());
      },
      [me](const Text&, const Text&) {
        // A failed notice request does not hold the player back: the login itself has already
        // succeeded.
        me->hideHUD();
        me->goToGameWithResponse(me->loginData_);
      });
}

void VQLoginVC::showNotice(const std::string& content) {
  auto notice = std::dynamic_pointer_cast<VQNoticeVC>(platform::instantiateScene(getBundlePath(), kStoryboard, "VQNoticeVC"));
  if (!notice) {
    // The loader has logged why; the player still reaches the game.
    goToGameWithResponse(loginData_);
    return;
  }
  // Weak because the notice becomes a child of this controller, and a strong reference in its
  // block would close a ring.
  auto weak = weakThis<VQLoginVC>();
  notice->setNoticeHiddenBlock([weak](const std::shared_ptr<VQNoticeVC>& shown) {
    shown->view()->removeFromSuperview();
    shown->removeFromParentViewController();
    if (auto me = weak.lock()) me->goToGameWithResponse(me->loginData_);
  });
  notice->view()->setFrame(view()->bounds());
  view()->addSubview(notice->view());
  if (auto text = notice->textView()) text->setText(content);
  addChildViewController(notice);
  notice->didMoveToParentViewController(this);
}

void VQLoginVC::goToGameWithResponse(const std::shared_ptr<LoginResult>& response) {
  auto me = sharedAs<VQLoginVC>();
  // The session is handed over when the slide ends, not before. The completion keeps its own
  // reference to the response, so a later change of loginData_ does not affect it.
  platform::View::animateWithSpring(
      kExitDuration, 0, kExitDamping, 0, platform::AnimationOption::curveEaseIn,
      platform::bindWeak(loginView_, [](platform::View& panel) {
        panel.setTransform(platform::Transform::translation(0, kPanelOffset));
      }),
      [me, response](bool) {
        if (!response) return;
        me->loginSuccessLogintime(response->sinceTime(), response->userName(), response->sign(), response);
      });
}

void VQLoginVC::loginSuccessLogintime(const Text& loginTime, const Text& userName, const Text& sign,
                                      const std::shared_ptr<LoginResult>& data) {
  auto me = sharedAs<VQLoginVC>();  // the game's callback may drop every other reference
  // Set before the game is called, so that a login request from inside the callback opens a new
  // window instead of reusing this one.
  closing_ = true;
  HBXMessage::showMessage(std::string("登录成功"));
  auto& session = ShareVale::sharedInstance();
  session.setIsRz(data->rzStatus());
  // Taken before the callback and compared after it: a changed style is the sign that the game
  // ended the session meanwhile.
  const auto loginStyle = session.loginStyle();
  if (SuccessBlock_) SuccessBlock_(loginTime, userName, sign, data->rzStatus());
  // A game that logged the player out inside its callback has ended this session, and one that
  // opened the login window again has a new window open: no button and no play-time reports for
  // this session then.
  auto open = platform::processSingleton<OpenLoginWindow>().controller.lock();
  const bool reopened = open && open != me && open->isOpen();
  if (session.loginStyle() == loginStyle && !reopened) {
    auto button = HBXHelperBtn::shared();
    // The setting hides only the button; the play-time timer below starts either way.
    if (!session.isHideSuspend()) HBXHelperBtn::show();
    // The callback and the login data go in before startTimer, so the timer does not start with
    // those of an earlier login.
    button->setFailedBlock(FailedBlock_);
    button->setLoginData(data);
    button->startTimer();
  }
  goBackToPreviousWindow();
}

void VQLoginVC::loginFailedMessage(const Text& message, const Text& code) {
  // A copy: the game may ask for the login window again from inside its callback, which
  // replaces the block while it runs.
  if (auto failed = FailedBlock_) failed(message, code);
}

// Does nothing once the window has been released. Fades the dimming out first and lets go of the
// window only in the completion, which holds the controller until then.
void VQLoginVC::goBackToPreviousWindow() {
  auto window = keyWindow_;
  if (!window) return;
  closing_ = true;
  auto me = sharedAs<VQLoginVC>();
  platform::View::animate(
      kWindowFadeOut, [window] { window->setBackgroundColor(platform::Color::clear()); },
      [me, window](bool) {
        window->setHidden(true);
        // Ends the ring that openWindow set up, so the controller can go once no one else holds
        // it.
        if (me->keyWindow_ == window) me->keyWindow_ = nullptr;
      });
}

// Brings back the panel hidden for the notice step, which also lets the real-name form's block run
// again.
void VQLoginVC::HBXSubNameVCLoginOut() {
  if (auto panel = loginView()) panel->setHidden(false);
}

// --- Panel helpers -------------------------------------------------------------------------

void VQLoginVC::toastOnPanel(const Text& message) { HBXMessage::showMessage(message, loginView()); }

// Showing and hiding must name the same view, so both go through the panel, and both do nothing
// when the layout gave none.
void VQLoginVC::showHUD() {
  if (auto panel = loginView()) platform::ProgressHUD::showHUDAddedTo(panel, true);
}

void VQLoginVC::hideHUD() {
  if (auto panel = loginView()) platform::ProgressHUD::hideHUDForView(panel, true);
}

}  // namespace keltar
