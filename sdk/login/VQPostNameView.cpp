#include "sdk/login/VQPostNameView.h"

#include "platform/ui/LayoutRegistry.h"
#include "sdk/login/RealNameEntry.h"
#include "sdk/net/AccountCalls.h"

namespace keltar {

void VQPostNameView::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerView<VQPostNameView>("VQPostNameView")
      .outlet("nameF", &VQPostNameView::nameF_)
      .outlet("codeF", &VQPostNameView::codeF_)
      .outlet("closeBtn", &VQPostNameView::closeBtn_)
      .outlet("backBtn", &VQPostNameView::backBtn_)
      .action("doCommit", &VQPostNameView::doCommit)
      .action("doClose", &VQPostNameView::doClose)
      .action("goBack", &VQPostNameView::goBack);
}

void VQPostNameView::setIsShowBackBtn(bool isShowBackBtn) {
  isShowBackBtn_ = isShowBackBtn;
  if (auto button = backBtn()) button->setHidden(!isShowBackBtn);
}

void VQPostNameView::setLoginData(std::shared_ptr<LoginResult> loginData) {
  loginData_ = std::move(loginData);
  if (auto button = closeBtn()) button->setHidden(loginData_ && loginData_->isMustRZ());
}

bool VQPostNameView::isOK() { return realname::isOK(sharedView(), nameF().get(), codeF().get()); }

bool VQPostNameView::textFieldShouldReturn(platform::TextField& field) {
  return realname::textFieldShouldReturn(field, nameF().get(), codeF());
}

void VQPostNameView::doCommit() {
  endEditing(true);
  if (!isOK()) return;
  auto self = sharedAs<VQPostNameView>();
  auto submitted = loginData_;
  postRealNameToServerWithRealName(
      nameF()->text(), codeF()->text(),
      [self, submitted](std::shared_ptr<rzResult> result) {
        // The player went back and logged in again while the entry was on its way: the verdict
        // is the earlier login's, and the form now asks on behalf of another one.
        if (self->loginData_ != submitted) return;
        realname::storeResult(*result, submitted.get());
        // The player left the form (back or close) while the entry was on its way: that way out
        // has already told the owner, and telling it again would hand the session over twice.
        if (!self->superview()) return;
        if (auto block = self->rzBlock_) block();
        realname::clear(self->nameF().get(), self->codeF().get());
        self->removeFromSuperview();
      },
      [self](const CallText& message) { realname::showFailure(message, self); });
}

void VQPostNameView::doClose() {
  auto keep = sharedView();
  realname::clear(nameF().get(), codeF().get());
  removeFromSuperview();
  if (auto block = rzBlock_) block();
}

void VQPostNameView::goBack() {
  auto keep = sharedView();
  removeFromSuperview();
  if (auto block = backBlock_) block();
}

}  // namespace keltar
