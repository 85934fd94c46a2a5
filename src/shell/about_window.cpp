#include "shell/about_window.h"

#include <string>

#include "dictionary/program_globals.h"
#include "framework/request_bytes.h"
#include "framework/shell_open.h"
#include "framework/window_controller.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"
#include "runtime/window_event.h"
#include "shell/branding.h"
#include "shell/start_settings.h"

namespace brenvik::shell {
namespace {

namespace ev = runtime::window_event;
namespace ac = about_control;
using dictionary::globals;
using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;

runtime::Control at(runtime::Control c, int x, int y, int w, int h) {
  c.position = {x, y, w, h};
  return c;
}

class About final : public framework::WindowController {
 public:
  explicit About(runtime::WindowSystem& system) : WindowController(system, "AboutWindow") {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // Read again: the flag may have changed since the start.
    globals().reseller_brand = runtime::get_ini_number("Global", "Quil", 0, kNorveIni) != 0 ? 1 : 0;
    reseller_ = globals().reseller_brand.load() != 0;
    french_ = globals().language.load() == 1;
    brand_ = reseller_ ? kReseller : kMaker;
    OpenWindow(Spec());
    SetResponseButtons(ac::kClose, 0);
    BindHelp("V4EZezi08.vev", "");
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == ac::kLegal) {
      runtime::MessageBoxRequest box;
      box.title = french_ ? "L\xE9gal" : "Legal Stuff";
      box.text = kLegalNotice;
      box.icon = runtime::MessageIcon::information;
      runtime::message_box(system(), std::move(box));
      window().set_focus(ac::kClose);
      return HandlerResult::kDone;
    }
    if (event.control == ac::kWebRegion) {
      framework::ShellOpen(brand_.website);
      return HandlerResult::kDone;
    }
    if (event.control == ac::kMailRegion) {
      framework::ShellOpen(std::string("mailto:") + brand_.email);
      return HandlerResult::kDone;
    }
    return WindowController::HandleAccepted(event);
  }

  HandlerResult HandleFieldEvent(const runtime::Event& event) override {
    if ((event.control == ac::kWebRegion || event.control == ac::kMailRegion) &&
        (event.code == ev::kMouseIn || event.code == ev::kMouseOut)) {
      const int link = event.control == ac::kWebRegion ? ac::kWebsite : ac::kEmail;
      window().set_colours(link, event.code == ev::kMouseIn ? kBlue : kBlack, std::nullopt);
      return HandlerResult::kDone;
    }
    return WindowController::HandleFieldEvent(event);
  }

 private:
  runtime::WindowSpec Spec() const {
    runtime::WindowSpec spec;
    if (reseller_) spec.title = french_ ? "\xC0 propos de Quil" : "About Quil";
    else spec.title = french_ ? "\xC0 propos Norve" : "About Norve";
    spec.size = {260, 126};
    // Where the labels and numbers stand: the longer French labels push
    // the numbers right, and the reseller's block has its own places.
    int label_x = reseller_ ? 141 : 130;
    if (french_) label_x = reseller_ ? 133 : 138;
    const int number_x = french_ ? 60 + 23 : 40;
    std::vector<runtime::Control>& c = spec.controls;
    c.push_back(at(make_control(ac::kVersion, ControlKind::label, kVersionLine), 10, 8, 240, 10));
    c.push_back(at(make_control(ac::kLine1, ControlKind::group), 10, 22, 240, 1));
    c.push_back(at(make_control(ac::kCompany, ControlKind::label, brand_.company), 10, 28, 240, 10));
    c.push_back(at(make_control(ac::kAddress1, ControlKind::label, brand_.address1), 10, 38, 240, 10));
    c.push_back(at(make_control(ac::kAddress2, ControlKind::label, brand_.address2), 10, 48, 240, 10));
    c.push_back(at(make_control(ac::kLine2, ControlKind::group), 10, 62, 240, 1));
    c.push_back(at(make_control(ac::kTelLabel, ControlKind::label, french_ ? "T\xE9l\xE9phone" : "Tel"), 10, 68, 50, 10));
    c.push_back(at(make_control(ac::kFaxLabel, ControlKind::label, french_ ? "T\xE9l\xE9" "copieur" : "Fax"), 10, 78, 50, 10));
    c.push_back(at(make_control(ac::kTelephone, ControlKind::label, brand_.telephone), number_x, 68, 70, 10));
    c.push_back(at(make_control(ac::kFax, ControlKind::label, brand_.fax), number_x, 78, 70, 10));
    c.push_back(at(make_control(ac::kEmailLabel, ControlKind::label, french_ ? "Courriel" : "Email"), label_x, 68, 40, 10));
    runtime::Control email = at(make_control(ac::kEmail, ControlKind::label, brand_.email), label_x + 40, 68, 80, 10);
    email.foreground = kBlack;
    c.push_back(email);
    // The address without its scheme, so that it fits beside its label.
    std::string shown = brand_.website;
    if (shown.rfind("https://", 0) == 0) shown.erase(0, 8);
    if (!shown.empty() && shown.back() == '/') shown.pop_back();
    runtime::Control web = at(make_control(ac::kWebsite, ControlKind::label, shown), label_x + 40, 78, 80, 10);
    web.foreground = kBlack;
    c.push_back(web);
    c.push_back(at(make_control(ac::kWebsiteLabel, ControlKind::label, french_ ? "Site Web" : "Website"), label_x, 78, 40, 10));
    // The link regions lie over the two links.
    runtime::Control web_region = at(make_control(ac::kWebRegion, ControlKind::region), label_x + 40, 78, 80, 10);
    web_region.tip = brand_.website;
    c.push_back(web_region);
    runtime::Control mail_region = at(make_control(ac::kMailRegion, ControlKind::region), label_x + 40, 68, 80, 10);
    mail_region.tip = std::string("mailto:") + brand_.email;
    c.push_back(mail_region);
    runtime::Control close = at(make_control(ac::kClose, ControlKind::button, french_ ? "&Fermer" : "Close"), 140, 104, 50, 14);
    close.default_button = true;
    close.escape_button = true;
    c.push_back(close);
    c.push_back(at(make_control(ac::kLegal, ControlKind::button, french_ ? "L\xE9gal" : "&Legal"), 196, 104, 50, 14));
    return spec;
  }

  bool reseller_ = false;
  bool french_ = false;
  Branding brand_ = kMaker;
};

}  // namespace

void AboutWindow(runtime::WindowSystem& system) {
  About window(system);
  window.Run();
}

}  // namespace brenvik::shell
