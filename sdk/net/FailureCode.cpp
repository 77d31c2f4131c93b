#include "sdk/net/FailureCode.h"

namespace keltar {

std::string codeText(FailureCode code) { return std::to_string(static_cast<std::int64_t>(code)); }

}  // namespace keltar
