#pragma once
// The update prompt laid over the login panel when the server refuses a client that is too
// old. Its one button opens the download address outside the application, as often as it is
// tapped; the prompt has no way to close. Loaded from its interface file with viewFromXib.
// Main thread only.
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace keltar {

class VQUpdateView : public platform::View {
 public:
  using View::View;
  // Out of line, so the class's type information lives with its layout registration: any use of
  // the class (viewFromXib included) links the registration in.
  ~VQUpdateView() override;

  const std::optional<std::string>& url() const { return url_; }
  // The download address.
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }

  // Asks the platform to open the download address (nothing when there is none).
  void doBtnClick(platform::Button& button);

 private:
  friend void registerLoginLayoutClasses();
  static void registerLayoutClass();

  std::optional<std::string> url_;
};

}  // namespace keltar
