/*
 * Setters for per-state values store them in maps and end in refresh(), as does stateChanged()
 * when the base control's state changes. refresh() picks the values for the current state, makes
 * the subviews they need, writes text, colour, alpha and images into them and asks for layout.
 * layoutSubviews() then places the subviews from the image and title sizes. The inset setters
 * affect placement alone, so they ask for layout without a refresh.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/render/ImageDrawing.h"

namespace platform {

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {}

// The state is matched as a whole, not bit by bit: highlighted and selected together make 5, and
// without an entry for 5 the search goes straight to normal, passing over entries for 1 and 4.
template <class T>
std::optional<T> Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
  if (auto it = values.find(state); it != values.end()) return it->second;
  if (auto it = values.find(ControlStates::normal); it != values.end()) return it->second;
  return std::nullopt;
}

void Button::setTitle(const std::optional<std::string>& title, ControlState state) {
  if (title) titles_[state] = *title; else titles_.erase(state);
  refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(const std::optional<Color>& color, ControlState state) {
  if (color) titleColors_[state] = *color; else titleColors_.erase(state);
  refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const { return lookup(titleColors_, state); }

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  // A null image removes the entry, so the map holds no null pointers and the state falls back to
  // the normal image.
  if (image) images_[state] = std::move(image); else images_.erase(state);
  refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  if (image) backgrounds_[state] = std::move(image); else backgrounds_.erase(state);
  refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return lookup(backgrounds_, state).value_or(nullptr);
}

Color Button::currentTitleColor() const {
  if (auto c = titleColorForState(state())) return *c;
  return type_ == ButtonType::system ? Color::systemBlue() : Color::white(1);
}

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::center);
    addSubview(titleLabel_);
    // titleLabel_ is already set here, so this refresh fills the new label instead of coming back
    // to make another.
    refresh();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    refresh();
  }
  return imageView_;
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::stateChanged() { refresh(); }

// While a custom button is held down, an image with no value of its own for the state shows
// darkened unless the button asks for no adjustment.
std::shared_ptr<Image> Button::shown(const std::map<ControlState, std::shared_ptr<Image>>& values) const {
  auto image = lookup(values, state()).value_or(nullptr);
  const bool darken = image && isHighlighted() && adjustsImage_ && type_ == ButtonType::custom &&
                      values.find(state()) == values.end();
  return darken ? tintedImage(*image, Color::white(kHighlightBrightness), BlendMode::multiply, image->scale()) : image;
}

// Shows the current state's values in the subviews, making the subviews that are needed.
void Button::refresh() {
  auto title = currentTitle();
  // Making the label runs a nested refresh() that does all the remaining work, so this call ends
  // here. When the title and image are both new, the label's refresh makes the image view, whose
  // own refresh fills both.
  if (title && !titleLabel_) return (void)titleLabel();
  if (currentImage() && !imageView_) return (void)imageView();
  if (currentBackgroundImage() && !backgroundView_) {
    backgroundView_ = std::make_shared<ImageView>();
    // Index 0 puts the background ahead of the label and image view in the subview order, even
    // when they were made first.
    insertSubview(backgroundView_, 0);
  }
  // A system button held down shows its title and image faded.
  const double alpha = type_ == ButtonType::system && isHighlighted() ? kHighlightAlpha : 1;
  if (titleLabel_) {
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setAlpha(alpha);
  }
  if (imageView_) {
    imageView_->setImage(shown(images_));
    imageView_->setAlpha(alpha);
  }
  if (backgroundView_) backgroundView_->setImage(shown(backgrounds_));
  setNeedsLayout();
}

Size Button::titleSize() const {
  if (!titleLabel_ || titleLabel_->text().empty()) return {};
  return titleLabel_->sizeThatFits({});
}

Size Button::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : Size{};
}

void Button::layoutSubviews() {
  Rect content = bounds().inset(contentInsets_);
  if (backgroundView_) backgroundView_->setFrame(bounds());
  Size image = imageSize();
  Size title = titleSize();
  // The image keeps its width and the title gives way: with content 100 wide, an image of 30 and a
  // title of 90, the title is cut to 70 and the pair starts at the content's left edge.
  title.width = std::min(title.width, std::max(0.0, content.size.width - image.width));
  double left = content.midX() - (image.width + title.width) / 2;
  auto place = [&](double x, Size s, const EdgeInsets& e) {
    double y = content.midY() - s.height / 2;
    return Rect{x + (e.left - e.right) / 2, y + (e.top - e.bottom) / 2, s.width, s.height};
  };
  if (imageView_) imageView_->setFrame(place(left, image, imageInsets_));
  if (titleLabel_) titleLabel_->setFrame(place(left + image.width, title, titleInsets_));
}

// The offered size is ignored, and of the insets only the content's count. An image of 20 by 20, a
// title of 50 by 18 and content insets of 5 on each side give 80 by 30.
Size Button::sizeThatFits(Size) const {
  Size image = imageSize();
  Size title = titleSize();
  return {image.width + title.width + contentInsets_.left + contentInsets_.right,
          std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom};
}

}  // namespace platform
