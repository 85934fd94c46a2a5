#pragma once
// The per-thread file and relation objects of the data dictionary. They are
// not part of the program yet: both calls do nothing until they are.

namespace brenvik::shell {

void InitDictionary();
void KillDictionary();

}  // namespace brenvik::shell
