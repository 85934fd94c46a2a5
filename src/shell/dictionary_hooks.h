#pragma once
// The data dictionary as the program equips its threads with it: the driver
// entries the program links, registered once, and the hooks that give every
// procedure thread its own file and relation objects when it starts and take
// them away when it ends.

namespace brenvik::shell {

// Registers BRISQUET, ASCII, DOS and BASIC (once; later calls do nothing).
void RegisterProgramDrivers();

// The calling thread's dictionary.
void InitDictionary();
void KillDictionary();

// While one lives, every thread the runtime starts makes its dictionary
// before its procedure runs and releases it after.
class DictionaryHooks {
 public:
  DictionaryHooks();
  ~DictionaryHooks();
  DictionaryHooks(const DictionaryHooks&) = delete;
  DictionaryHooks& operator=(const DictionaryHooks&) = delete;
};

}  // namespace brenvik::shell
