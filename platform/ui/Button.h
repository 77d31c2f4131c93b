#pragma once
// A button: per-state title, title colour, image and background image (a state without its own
// value shows the normal state's), laid out as image then title, centred, each moved by half the
// difference of its edge insets (left - right, top - bottom). Held down (highlighted), a custom
// button darkens the images that have no value of their own for that state, unless
// adjustsImageWhenHighlighted is off; a system button fades its title and image.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

enum class ButtonType { custom, system };

class Button : public Control {
 public:
  // The brightness of a darkened image and the alpha of a faded system button.
  static constexpr double kHighlightBrightness = 0.6;
  static constexpr double kHighlightAlpha = 0.2;
  explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::custom);
  ButtonType buttonType() const { return type_; }

  void setTitle(const std::optional<std::string>& title, ControlState state = ControlStates::normal);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor(const std::optional<Color>& color, ControlState state = ControlStates::normal);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setImage(std::shared_ptr<Image> image, ControlState state = ControlStates::normal);
  std::shared_ptr<Image> imageForState(ControlState state) const;
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlStates::normal);
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

  // What the current state shows.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const;
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
  std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The title label and image view (made on first use).
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
  void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImage_ = adjusts; }

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override { return sizeThatFits({}); }

 protected:
  void stateChanged() override;

 private:
  template <class T>
  static std::optional<T> lookup(const std::map<ControlState, T>& values, ControlState state);
  void refresh();
  std::shared_ptr<Image> shown(const std::map<ControlState, std::shared_ptr<Image>>& values) const;
  Size titleSize() const;
  Size imageSize() const;

  ButtonType type_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, std::shared_ptr<Image>> images_;
  std::map<ControlState, std::shared_ptr<Image>> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<ImageView> backgroundView_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  EdgeInsets contentInsets_;
  bool adjustsImage_ = true;
};

}  // namespace platform
