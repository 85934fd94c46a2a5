// The filing run's small windows on the scripted front end: the progress
// window with Cancel, and the agency pages opened through the shell.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "dictionary/program_globals.h"
#include "filing/agency_pages.h"
#include "filing/progress_window.h"
#include "framework/program_end.h"
#include "platform/shell_open.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::filing {
namespace {

namespace ev = runtime::window_event;

// Each window runs on a runtime thread of its own while the test's thread plays the operator
// through the scripted front end attached to `system_`. The usual path is start_thread, window_of
// to learn the window's number, then events and snapshots, then join_thread, after which plain
// variables the thread wrote may be read. The language is a program global, so the destructor puts
// it back to 0 for the next test. AgencyPages builds on this with an opener that notes addresses
// instead of opening them.
class FilingWindows : public ::testing::Test {
 protected:
  ~FilingWindows() override { dictionary::globals().language = 0; }

  // A number no control bears gives "(none)", so a missing control fails a comparison visibly and
  // is not taken for an empty text.
  static std::string text_of(const runtime::WindowSnapshot& w, int control) {
    for (const runtime::Control& c : w.controls)
      if (c.number == control) return c.text;
    return "(none)";
  }

  runtime::WindowSystem system_;
  // Declared after `system_` because it attaches to it: members are built in this order and
  // destroyed in reverse.
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
};

TEST_F(FilingWindows, CancelStopsThePassAtItsNextRecordAndTheWindowClosesWhenItHasStopped) {
  std::atomic<bool> started{false};
  // A flag rather than a tally: it becomes 1 when the loop has been left, which takes an Advance
  // that answered false.
  std::atomic<int> advances_after_cancel{0};
  bool cancelled = false;
  const int thread = runtime::start_thread([&] {
    cancelled = RunWithProgress(system_, [&](FilingProgress& progress) {
      progress.Advance(0, 2);
      progress.Advance(1, 2);
      // Set after Advance(1, 2), so once the test sees it, one record of two has been reported and
      // the window can stand at 50%.
      started = true;
      // A pass that never ends by itself: only Cancel stops it.
      while (progress.Advance(1, 2)) std::this_thread::yield();
      advances_after_cancel = 1;
    });
  });
  while (!started) std::this_thread::yield();
  const int window = ui_->window_of(thread);
  ASSERT_NE(window, 0);
  // Lets the window's thread finish what is queued before the snapshot; an earlier look could
  // still find the old percentage.
  ui_->wait_idle(thread);
  const runtime::WindowSnapshot w = ui_->window(window);
  EXPECT_EQ(w.title, "Processing Records");
  EXPECT_EQ(text_of(w, 2), "50% Completed");
  EXPECT_EQ(ui_->control(window, 1).progress, 50);
  ASSERT_TRUE(ui_->accept(window, 3));  // Cancel
  EXPECT_TRUE(runtime::join_thread(thread));
  // A plain bool is enough here, since it is read after the join.
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(advances_after_cancel.load(), 1);
  EXPECT_EQ(system_.top_window(thread), 0);
}

TEST_F(FilingWindows, APassThatEndsClosesItsWindowUncancelled) {
  // Starts as true so that the false expected below can come from nothing but RunWithProgress.
  bool cancelled = true;
  int seen = 0;
  const int thread = runtime::start_thread([&] {
    cancelled = RunWithProgress(system_, [&](FilingProgress& progress) {
      // Both ends are included, 0 to 300, which makes 301 calls; each must answer true for `seen`
      // to reach 301.
      for (std::uint64_t i = 0; i <= 300; ++i)
        if (progress.Advance(i, 300)) ++seen;
    });
  });
  EXPECT_TRUE(runtime::join_thread(thread));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(seen, 301);
}

// A pass that ends the program (a fatal message on the worker) closes its
// window and the end reaches the window's thread, which unwinds in order:
// before, the worker died alone and "Processing Records" stayed open.
TEST_F(FilingWindows, APassThatEndsTheProgramClosesItsWindowAndEndsTheThreadUnderIt) {
  std::atomic<bool> returned{false};
  std::string caught;
  const int thread = runtime::start_thread([&] {
    try {
      RunWithProgress(system_, [&](FilingProgress& progress) {
        progress.Advance(0, 2);
        framework::EndProgram("Disk Error");
      });
    } catch (const framework::ProgramEnd& end) {
      caught = end.text();
    }
    // Reached both when RunWithProgress returns and when ProgramEnd is caught, so the wait below
    // also ends if no exception comes; the check of `caught` then tells the two apart.
    returned = true;
  });
  // A join has no time limit, so the flag is polled for up to 20 seconds first and a window that
  // stays open becomes a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!returned && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!returned) {
    ADD_FAILURE() << "the progress window stayed open after its pass ended the program";
    // The thread holds references to this test's locals, so the test may not simply return while
    // it runs. _Exit ends the process without running destructors.
    std::_Exit(1);  // the window's thread can never be joined
  }
  EXPECT_TRUE(runtime::join_thread(thread));
  EXPECT_EQ(caught, "Disk Error");
  EXPECT_EQ(system_.top_window(thread), 0);
}

// Records what the desktop was asked to open.
class RecordingOpener final : public platform::ShellOpener {
 public:
  int open(const std::string& target) override {
    opened.push_back(target);
    return 0;
  }
  std::vector<std::string> opened;
};

class AgencyPages : public FilingWindows {
 protected:
  AgencyPages() { platform::set_shell_opener(&opener_); }
  // The body runs before `opener_` is destroyed, so the platform lets go of the pointer while it
  // still points at a live object.
  ~AgencyPages() override { platform::set_shell_opener(nullptr); }

  struct Shown {
    std::string title;
    std::vector<std::string> texts;
    std::uint32_t link_colour_inside = 0;
  };
  // Opens the window, points at the link, clicks it twice, closes it.
  Shown visit(void (*procedure)(runtime::WindowSystem&)) {
    const int thread = runtime::start_thread([this, procedure] { procedure(system_); });
    const int window = ui_->window_of(thread);
    Shown out;
    const runtime::WindowSnapshot w = ui_->window(window);
    out.title = w.title;
    // Controls without text are left out, so the expected lists hold just the visible wording, in
    // the snapshot's order.
    for (const runtime::Control& c : w.controls)
      if (!c.text.empty()) out.texts.push_back(c.text);
    // The mouse events and the clicks go to control 100, while the colour is read from control 2.
    EXPECT_TRUE(ui_->post(window, runtime::Event{ev::kMouseIn, 100, 0}));
    ui_->wait_idle(thread);
    // An unset colour reads as 1, which keeps it apart from black, 0, and from the link's
    // highlight.
    out.link_colour_inside = ui_->control(window, 2).foreground.value_or(1);
    EXPECT_TRUE(ui_->post(window, runtime::Event{ev::kMouseOut, 100, 0}));
    ui_->wait_idle(thread);
    EXPECT_EQ(ui_->control(window, 2).foreground.value_or(1), 0u);  // black again
    EXPECT_TRUE(ui_->accept(window, 100));
    ui_->wait_idle(thread);
    EXPECT_TRUE(ui_->accept(window, 100));
    ui_->wait_idle(thread);
    ui_->request_close(window);
    EXPECT_TRUE(runtime::join_thread(thread));
    return out;
  }

  RecordingOpener opener_;
};

TEST_F(AgencyPages, TheGatewayOpensTheUploadPageOverHttpsEachTimeTheLinkIsClicked) {
  const Shown shown = visit(&InternetGateways);
  EXPECT_EQ(shown.title, "InternetGateway");
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"To file via the internet, go here", "Canada Revenue Agency", "Close"}));
  EXPECT_EQ(shown.link_colour_inside, 0x0000FFu);
  const std::string page = "https://apps.cra-arc.gc.ca/ebci/leb0/upload/pub/entry-e.do";
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{page, page}));
}

TEST_F(AgencyPages, InFrenchTheGatewaySpeaksFrenchAndTheGuidesKeepEnglishTextsButOpenTheFrenchPage) {
  // Set before the windows open.
  dictionary::globals().language = 1;
  const Shown gateway = visit(&InternetGateways);
  EXPECT_EQ(gateway.title, "Passerelle Internet");
  // The literal is split after \xE9 because a hex escape takes every hex digit that follows, and
  // the "d" of the word is one.
  EXPECT_EQ(gateway.texts,
            (std::vector<std::string>{"Pour d\xE9poser via l'internet, allez ici", "F\xE9" "d\xE9ral", "&Fermer"}));
  const Shown guides = visit(&GovtGuides);
  EXPECT_EQ(guides.title, "Internet Guides");
  EXPECT_EQ(guides.texts, (std::vector<std::string>{"T4E Internet Filing", "Close"}));
  const std::string upload = "https://apps.cra-arc.gc.ca/ebci/leb0/upload/pub/entry-f.do";
  const std::string guide = "https://www.cra-arc.gc.ca/esrvc-srvce/rf/menu-fra.html";
  // The opener gathers over both visits: two clicks on the gateway, then two on the guides.
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{upload, upload, guide, guide}));
}

TEST(AgencyAddresses, EveryAddressIsHttps) {
  // Two languages times two pages: four addresses are checked.
  for (bool french : {false, true})
    for (const std::string& address : {internet_gateway_address(french), government_guides_address(french)})
      EXPECT_TRUE(address.starts_with("https://")) << address;
}

}  // namespace
}  // namespace brenvik::filing
