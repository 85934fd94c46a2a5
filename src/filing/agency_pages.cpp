/*
 * Shows a small window with a link to one of the agency's web pages and opens that page in the
 * browser on a click. InternetGateways and GovtGuides fill a PageWindow with texts and address,
 * and one AgencyPage runs it until Close. SetUp turns the PageWindow into controls, and the event
 * handlers work from the same copy. The interface language is read when a window is started, so a
 * later change does not touch one already open.
 */
#include "filing/agency_pages.h"

#include "dictionary/program_globals.h"
#include "framework/request_bytes.h"
#include "framework/shell_open.h"
#include "framework/window_controller.h"
#include "runtime/window_event.h"

namespace brenvik::filing {
namespace {

namespace ev = runtime::window_event;
using framework::HandlerResult;

// Control 1 is the caption in one window and the Close button in the other, so handlers compare
// with close_ and not with a fixed number.
enum : int { kControl1 = 1, kLink, kControl3, kRegion = 100 };

constexpr std::uint32_t kLinkBlue = 0x0000FF;
constexpr std::uint32_t kLinkBlack = 0x000000;

struct PageWindow {
  std::string procedure;
  std::string title;
  std::string caption;  // empty: none (the guides window has only its button)
  std::string link;
  std::string close;
  std::string help_page;
  std::string address;
};

class AgencyPage final : public framework::WindowController {
 public:
  // The base class is initialised before page_, so page.procedure is still whole when it is passed
  // on; the move out of `page` comes after.
  AgencyPage(runtime::WindowSystem& system, PageWindow page)
      : WindowController(system, page.procedure), page_(std::move(page)) {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    using runtime::ControlKind;
    runtime::WindowSpec spec;
    spec.title = page_.title;
    auto at = [](runtime::Control c, int x, int y, int w, int h) {
      c.position = {x, y, w, h};
      return c;
    };
    // With a caption the controls are 1 caption, 2 link, 3 Close; without one they are 1 Close and
    // 2 link, and 3 is not used.
    int close_number = kControl3;
    if (page_.caption.empty()) {
      // The guides window: control 1 is its Close button.
      close_number = kControl1;
    } else {
      spec.controls.push_back(at(runtime::make_control(kControl1, ControlKind::label, page_.caption), 10, 10, 150, 10));
    }
    runtime::Control link = at(runtime::make_control(kLink, ControlKind::label, page_.link), 10, 26, 150, 10);
    link.foreground = kLinkBlack;
    spec.controls.push_back(link);
    // The mouse-sensitive region over the link, where it lies and as large.
    runtime::Control region = at(runtime::make_control(kRegion, ControlKind::region), 10, 26, 150, 10);
    region.tip = page_.address;
    spec.controls.push_back(region);
    runtime::Control close =
        at(runtime::make_control(close_number, ControlKind::button, page_.close), 60, 44, 50, 14);
    close.default_button = true;
    close.escape_button = true;
    spec.controls.push_back(close);
    close_ = close_number;
    OpenWindow(std::move(spec));
    BindHelp("V4EZezi08.vev", page_.help_page);
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == close_) {
      set_response(framework::kRequestCompleted);
      return HandlerResult::kStop;
    }
    // The region covers the link exactly, so a click may arrive under either number; both open the
    // page, and the window stays open.
    if (event.control == kRegion || event.control == kLink) {
      // Only an https address is ever handed over (ShellOpen refuses the rest).
      framework::ShellOpen(page_.address);
      return HandlerResult::kDone;
    }
    return WindowController::HandleAccepted(event);
  }

  HandlerResult HandleFieldEvent(const runtime::Event& event) override {
    // Only the link's colour changes here: blue while the mouse is over the region, black once it
    // leaves. The event still goes on to the base class.
    if (event.control == kRegion && (event.code == ev::kMouseIn || event.code == ev::kMouseOut))
      window().set_colours(kLink, event.code == ev::kMouseIn ? kLinkBlue : kLinkBlack, std::nullopt);
    return WindowController::HandleFieldEvent(event);
  }

 private:
  PageWindow page_;
  int close_ = kControl3;
};

bool in_french() { return dictionary::globals().language.load() == 1; }

}  // namespace

std::string internet_gateway_address(bool french) {
  return std::string(kUploadHost) + (french ? "/ebci/leb0/upload/pub/entry-f.do" : "/ebci/leb0/upload/pub/entry-e.do");
}

std::string government_guides_address(bool french) {
  return std::string(kGuidesHost) + (french ? "/esrvc-srvce/rf/menu-fra.html" : "/esrvc-srvce/rf/menu-eng.html");
}

void InternetGateways(runtime::WindowSystem& system) {
  // Read once, so that the labels and the address agree even if the language setting changes
  // meanwhile.
  const bool fr = in_french();
  PageWindow page;
  page.procedure = "InternetGateways";
  page.title = fr ? "Passerelle Internet" : "InternetGateway";
  page.caption = fr ? "Pour d\xE9poser via l'internet, allez ici" : "To file via the internet, go here";
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "d" would be read as part of \xE9. The second escape needs no split, as "r" is no hex digit.
  page.link = fr ? "F\xE9" "d\xE9ral" : "Canada Revenue Agency";
  page.close = fr ? "&Fermer" : "Close";
  page.help_page = "InternetGateways.htm";
  page.address = internet_gateway_address(fr);
  AgencyPage(system, std::move(page)).Run();
}

// Sets no caption, which makes SetUp give Close the number 1. The texts are the same in both
// languages; only the address follows the language.
void GovtGuides(runtime::WindowSystem& system) {
  PageWindow page;
  page.procedure = "GovtGuides";
  page.title = "Internet Guides";
  page.link = "T4E Internet Filing";
  page.close = "Close";
  page.address = government_guides_address(in_french());
  AgencyPage(system, std::move(page)).Run();
}

}  // namespace brenvik::filing
