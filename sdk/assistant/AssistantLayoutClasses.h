#pragma once
// The layout classes of the user center and its list screens and cells. A program calls this once
// at start; the SDK's start does.

namespace keltar {

void registerAssistantLayoutClasses();

}  // namespace keltar
