#pragma once
// The play-time lockout: a dimmed full-screen layer with a white panel that tells a minor that
// today's play time is used up. It has no way out, and as it covers its frame every touch in it
// lands on it, never on the views beneath. Built in code. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace keltar {

class VQGameOverView : public platform::View {
 public:
  // A lockout with its panel built (the frame is its creator's: the main screen's bounds).
  static std::shared_ptr<VQGameOverView> initWithFrame(const platform::Rect& frame);
  explicit VQGameOverView(const platform::Rect& frame);

  const std::string& text() const { return text_; }
  // Replaces the body text.
  void setText(const std::string& text);
  std::shared_ptr<platform::Label> showL() const { return showL_.lock(); }

  // Touches that land here end here: nothing beneath or behind the lockout hears them.
  void touchesBegan(const platform::Touches&, const platform::Event&) override {}
  void touchesMoved(const platform::Touches&, const platform::Event&) override {}
  void touchesEnded(const platform::Touches&, const platform::Event&) override {}
  void touchesCancelled(const platform::Touches&, const platform::Event&) override {}

 private:
  void _initUI();

  std::string text_;
  std::weak_ptr<platform::Label> showL_;
};

}  // namespace keltar
