#pragma once
// Views from the SDK's interface files: the layout file named like the class, in the SDK resource
// bundle.
#include <memory>
#include <string>

#include "platform/ui/LayoutLoader.h"
#include "sdk/core/StringUtilities.h"

namespace keltar {

// The last top-level object of the interface file `className` as a T; null, with the reason in
// `error`, when the file is missing, does not load, or ends with another class.
template <class T>
std::shared_ptr<T> viewFromXib(const std::string& className, std::string* error = nullptr) {
  return platform::viewFromLayout<T>(getBundlePath(), className, error);
}

}  // namespace keltar
