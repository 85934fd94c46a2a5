#pragma once
// The interface language as the framework's own windows and requests see it
// (help, previews): set by the program at start and by its language switch,
// read from any thread.

namespace brenvik::framework {

void SetInterfaceInFrench(bool french);
bool InterfaceInFrench();

}  // namespace brenvik::framework
