#pragma once
// A loading indicator: a ring of nine gray dots that shrink one after another, with an optional
// title below whose trailing dots cycle every 0.2 s. Dismissed, the ring is gone for good; a new
// indicator is made for the next use. Create it with std::make_shared. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Label;
class ReplicatorLayer;
class TimerSource;
}  // namespace platform

namespace keltar {

class VQProgressDP : public platform::View {
 public:
  explicit VQProgressDP(const platform::Rect& frame = {});
  ~VQProgressDP() override;

  // Starts the dots and shows "<title>..." below the ring; a title shown before is replaced.
  void showWithTitle(const std::string& title);
  // Starts the dots.
  void show();
  // Removes the ring and the title and stops the title's timer.
  void dismiss();

  std::shared_ptr<platform::Label> label() const { return label_.lock(); }
  const std::string& title() const { return title_; }
  std::shared_ptr<platform::TimerSource> timer() const { return timer_.lock(); }
  std::shared_ptr<platform::Layer> dotLayer() const { return dotLayer_.lock(); }
  std::shared_ptr<platform::ReplicatorLayer> replayer() const { return replayer_.lock(); }

 private:
  void setup();
  void initLoadView();
  void showLoadView();
  void dimssLoadView();
  void changeLable();
  void stopTimer();

  std::weak_ptr<platform::Label> label_;
  std::string title_;
  // The scheduled timer keeps itself alive and holds this view weakly.
  std::weak_ptr<platform::TimerSource> timer_;
  std::weak_ptr<platform::Layer> dotLayer_;
  std::weak_ptr<platform::ReplicatorLayer> replayer_;
};

}  // namespace keltar
