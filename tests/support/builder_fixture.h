#pragma once
// A driver's string builder reached through its interface object, as a
// development tool reaches it, on the scripted front end: the dialogs are
// installed for the test, and build() runs the builder on a procedure thread
// while `user` works its window.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <utility>

#include "drivers/base/dev_windows.h"
#include "drivers/base/driver_interface.h"
#include "support/scripted_front_end.h"

namespace brenvik::fakes {

class BuilderFixture : public ::testing::Test {
 protected:
  // Takes over one reference to `interface`.
  explicit BuilderFixture(drivers::DriverInterface* interface) : interface_(interface) {}
  void SetUp() override { drivers::install_dev_dialogs(&dialogs_); }
  void TearDown() override {
    drivers::install_dev_dialogs(nullptr);
    interface_->release();
  }

  // The builder's answer and the string it leaves.
  std::pair<int, std::string> build(std::string driver_string, bool hide,
                                    const std::function<void(int window)>& user) {
    std::promise<int> done;
    const int thread = threads_.start([&] { done.set_value(interface_->builder_window(driver_string, hide)); });
    const int window = front_->window_of(thread);
    if (window != 0) user(window);
    const int answer = done.get_future().get();
    runtime::join_thread(thread);
    return {answer, driver_string};
  }

  runtime::WindowSystem system_;
  std::shared_ptr<ScriptedFrontEnd> front_ = ScriptedFrontEnd::attach_to(system_);
  ProcedureThreads threads_{system_};
  drivers::WindowDevDialogs dialogs_{system_};
  drivers::DriverInterface* interface_;
};

}  // namespace brenvik::fakes
