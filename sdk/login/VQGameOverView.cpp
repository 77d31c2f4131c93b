/*
 * Builds the lockout in two steps: initWithFrame constructs the view, then _initUI adds the panel
 * with its title and body. The view tree owns the labels, and setText reaches the body later
 * through a weak reference.
 */
#include "sdk/login/VQGameOverView.h"

#include "sdk/ui/ViewFrame.h"

namespace keltar {

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::View;

namespace {

constexpr double kPanelSide = 300;
constexpr const char* kTitle = "防沉迷提示";
constexpr const char* kBody = "根据国家规定，未成年玩家每日在线时间受限。您今天的游戏时间已经到达上限。";

std::shared_ptr<Label> makeTitle() {
  auto title = std::make_shared<Label>();
  title->setText(kTitle);
  title->setFont(Font::system(18));
  title->setTextColor(Color::black());
  title->sizeToFit();
  // Centring needs the final width, so it follows sizeToFit: a title 90 wide starts at 150 - 45 =
  // 105.
  setCenterX(*title, kPanelSide / 2);
  setTop(*title, 15);
  return title;
}

std::shared_ptr<Label> makeBody() {
  auto body = std::make_shared<Label>(Rect{25, 100, 250, 100});
  body->setNumberOfLines(0);
  body->setTextAlignment(platform::TextAlignment::center);
  body->setFont(Font::system(16));
  body->setTextColor(Color::rgb(1, 0, 0));
  body->setText(kBody);
  return body;
}

}  // namespace

std::shared_ptr<VQGameOverView> VQGameOverView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<VQGameOverView>(frame);
  view->_initUI();
  return view;
}

// Construction alone adds no panel; setText would then only store the text.
VQGameOverView::VQGameOverView(const Rect& frame) : View(frame) {}

void VQGameOverView::_initUI() {
  // Only the layer is dimmed: the panel and its texts stay fully opaque.
  setBackgroundColor(Color::black().withAlpha(0.2));
  auto panel = std::make_shared<View>(Rect{0, 0, kPanelSide, kPanelSide});
  panel->setBackgroundColor(Color::white(1));
  // Uses bounds, since the panel is placed in this view's own coordinates: in an 800 by 400 layer
  // its centre is (400, 200).
  panel->setCenter(bounds().center());
  panel->layer()->mutableState().cornerRadius = 8;
  panel->setClipsToBounds(true);
  addSubview(panel);
  panel->addSubview(makeTitle());
  auto body = makeBody();
  panel->addSubview(body);
  showL_ = body;
}

void VQGameOverView::setText(const std::string& text) {
  // Empty until the first call, even while the label shows kBody.
  text_ = text;
  if (auto label = showL()) label->setText(text);
}

}  // namespace keltar
