/*
 * Ties the program's driver functions and the per-thread dictionary to the runtime. Both the
 * direct InitDictionary call and the DictionaryHooks constructor register the drivers first, so
 * they are in place before either route builds a dictionary.
 */
#include "shell/dictionary_hooks.h"

#include <cstdint>
#include <mutex>

#include "dictionary/driver_entries.h"
#include "dictionary/record_types.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_control_block.h"
#include "runtime/threads.h"

extern "C" {
std::int32_t BRISQUET(std::int32_t, brenvik::runtime::FileControlBlock*, const brenvik::runtime::ArgumentSlot*);
std::int32_t ASCII(std::int32_t, brenvik::runtime::FileControlBlock*, const brenvik::runtime::ArgumentSlot*);
std::int32_t DOS(std::int32_t, brenvik::runtime::FileControlBlock*, const brenvik::runtime::ArgumentSlot*);
std::int32_t BASIC(std::int32_t, brenvik::runtime::FileControlBlock*, const brenvik::runtime::ArgumentSlot*);
}

namespace brenvik::shell {

void RegisterProgramDrivers() {
  static std::once_flag once;
  // A thread arriving during the registration waits here until it is complete.
  std::call_once(once, [] {
    namespace d = dictionary::drivers;
    dictionary::register_driver_entry(d::kTable, &BRISQUET);
    dictionary::register_driver_entry(d::kText, &ASCII);
    dictionary::register_driver_entry(d::kBinary, &DOS);
    dictionary::register_driver_entry(d::kCommaDelimited, &BASIC);
  });
}

void InitDictionary() {
  RegisterProgramDrivers();
  dictionary::InitDictionary();
}

void KillDictionary() { dictionary::KillDictionary(); }

DictionaryHooks::DictionaryHooks() {
  RegisterProgramDrivers();
  runtime::set_thread_hooks([](int) { dictionary::InitDictionary(); }, [](int) { dictionary::KillDictionary(); });
}

// Clears the hooks instead of restoring earlier ones, so the lifetimes of two instances must not
// overlap.
DictionaryHooks::~DictionaryHooks() { runtime::set_thread_hooks({}, {}); }

}  // namespace brenvik::shell
