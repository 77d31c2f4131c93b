/*
 * Enters nine view and controller classes in the platform's layout registry by calling
 * registerLayoutClass on each. VQAccountCell and VQNoticeVC keep that function private and name
 * this one a friend, so a class added in their manner needs the same declaration.
 */
#include "sdk/login/LoginLayoutClasses.h"

#include "sdk/login/VQAccountCell.h"
#include "sdk/login/VQNoticeVC.h"
#include "sdk/login/VQPhoneLoginView.h"
#include "sdk/login/VQPostNameView.h"
#include "sdk/login/VQPwdLoginView.h"
#include "sdk/login/VQRandomLoginView.h"
#include "sdk/login/VQSuForgetView.h"
#include "sdk/login/VQSuRzView.h"
#include "sdk/login/VQUpdateView.h"

namespace keltar {

void registerLoginLayoutClasses() {
  VQAccountCell::registerLayoutClass();
  VQNoticeVC::registerLayoutClass();
  VQPhoneLoginView::registerLayoutClass();
  VQPostNameView::registerLayoutClass();
  VQPwdLoginView::registerLayoutClass();
  VQRandomLoginView::registerLayoutClass();
  VQSuForgetView::registerLayoutClass();
  VQSuRzView::registerLayoutClass();
  VQUpdateView::registerLayoutClass();
}

}  // namespace keltar
