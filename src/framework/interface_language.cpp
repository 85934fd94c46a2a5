/*
 * Keeps the language in one atomic flag, so threads read it without a lock.
 */
#include "framework/interface_language.h"

#include <atomic>

namespace brenvik::framework {
namespace {
std::atomic<bool> in_french{false};
}  // namespace

void SetInterfaceInFrench(bool french) { in_french = french; }
bool InterfaceInFrench() { return in_french.load(); }

}  // namespace brenvik::framework
