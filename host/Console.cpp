/*
 * Holds one lock over write and flush, so concurrent lines never mix.
 */
#include "host/Console.h"

namespace demo {

void Console::line(const std::string& text) {
  std::lock_guard lock(mutex_);
  out_ << text << '\n';
  out_.flush();
}

}  // namespace demo
