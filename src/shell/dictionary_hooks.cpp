#include "shell/dictionary_hooks.h"

namespace brenvik::shell {

void InitDictionary() {}
void KillDictionary() {}

}  // namespace brenvik::shell
