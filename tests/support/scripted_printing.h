#pragma once
// Scripted printing (runtime/report/scripted_printing.h) for tests: attached
// to a scripted front end; an unscripted preview or printer dialog fails the
// test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/report/scripted_printing.h"
#include "runtime/scripted_front_end.h"

namespace brenvik::fakes {

inline std::shared_ptr<runtime::report::ScriptedPrinting> attach_printing(runtime::ScriptedFrontEnd& ui) {
  auto printing = std::make_shared<runtime::report::ScriptedPrinting>();
  printing->on_complaint([](const std::string& what) { ADD_FAILURE() << what; });
  ui.set_printing(printing);
  return printing;
}

}  // namespace brenvik::fakes
