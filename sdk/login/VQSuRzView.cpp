#include "sdk/login/VQSuRzView.h"

#include "platform/ui/LayoutRegistry.h"
#include "sdk/core/ShareVale.h"
#include "sdk/login/RealNameEntry.h"
#include "sdk/net/AccountCalls.h"

namespace keltar {

void VQSuRzView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQSuRzView>("VQSuRzView")
      .outlet("nameF", &VQSuRzView::nameF_)
      .outlet("codeF", &VQSuRzView::codeF_)
      .outlet("closeBtn", &VQSuRzView::closeBtn_)
      .action("doCommit", &VQSuRzView::doCommit)
      .action("doClose", &VQSuRzView::doClose);
}

void VQSuRzView::setLoginData(std::shared_ptr<LoginResult> loginData) {
  loginData_ = std::move(loginData);
  // Works only once the outlet is connected, so call this after loading. A null loginData hides
  // the button too.
  if (auto button = closeBtn()) button->setHidden(true);
}

bool VQSuRzView::isOK() { return realname::isOK(sharedView(), nameF().get(), codeF().get()); }

bool VQSuRzView::textFieldShouldReturn(platform::TextField& field) {
  return realname::textFieldShouldReturn(field, nameF().get(), codeF());
}

void VQSuRzView::touchesBegan(const platform::Touches&, const platform::Event&) { endEditing(true); }

void VQSuRzView::doCommit() {
  if (!isOK()) return;
  auto self = sharedAs<VQSuRzView>();
  const ShareVale& session = ShareVale::sharedInstance();
  postRealNameToServerWithRealName(
      nameF()->text(), codeF()->text(),
      [self, sid = session.sid(), loginStyle = session.loginStyle()](std::shared_ptr<rzResult> result) {
        // The player logged out, or in again, while the entry was on its way: the verdict is the
        // earlier session's and must not mark the one now running.
        const ShareVale& now = ShareVale::sharedInstance();
        if (now.sid() != sid || now.loginStyle() != loginStyle) return self->doClose();
        realname::storeResult(*result, self->loginData_.get());
        if (auto block = self->rzBlock_) block();
        self->doClose();
      },
      [self](const CallText& message) { realname::showFailure(message, self); });
}

void VQSuRzView::doClose() {
  // Leaving the superview may drop the last other owner; this reference keeps the object alive
  // until the method returns.
  auto keep = sharedView();
  realname::clear(nameF().get(), codeF().get());
  // The layer is found through superview(), so this must come before the form detaches itself.
  if (isShowCover_) {
    if (auto cover = superview()) cover->removeFromSuperview();
  }
  removeFromSuperview();
}

}  // namespace keltar
