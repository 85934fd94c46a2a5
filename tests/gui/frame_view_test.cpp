// The frame as the model describes it: title, menus, toolbar and status
// bar, kept in step with the model; menu, toolbar and close box reaching
// the frame's thread.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "gui/frame_view.h"
#include "gui_fixture.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Event;
using runtime::MenuItem;
using runtime::MenuItemKind;
using runtime::StandardAction;
namespace ev = runtime::window_event;

// Describes a frame in the model, opens it on a ModelThread, and checks that the Qt widgets follow
// the model and that user actions come back as events on that thread. The fixture fills in menus,
// toolbar and status zones before any window opens; each test then calls open_frame and holds the
// returned thread while it looks at the view. Changes made to the model show in Qt after pumping,
// so tests wait for one visible effect before checking others. Menu items have negative numbers
// and toolbar buttons positive ones, and a choice carries that number in its kAccepted event.
constexpr int kToolbarOrder[] = {3006, 3008, 3010, 3011, 3009, 3007, 3005, 3004, 3001, 3002, 3003, 3012, 3013};

class FrameTest : public GuiTest {
 protected:
  // An item gives its own number, its parent's (0 for the menu bar), kind, text and status text,
  // then a hidden and a disabled flag. Parents are added before their children: -24, then -25
  // under it, then -26 under -25.
  FrameTest() {
    runtime::Frame& f = system.frame();
    f.add_menu_item({-2, 0, MenuItemKind::menu, "&File"});
    // The literal is split because a hex escape takes in every hex digit after it, and the a of
    // "ais" is one. The single byte E7 has to show as ç in the view.
    f.add_menu_item({-3, -2, MenuItemKind::command, "&Fran\xE7" "ais", "", true, true});
    f.add_menu_item({-4, -2, MenuItemKind::command, "&Datapath", "Select the data directory"});
    f.add_menu_item({-7, -2, MenuItemKind::separator});
    f.add_menu_item({-13, -2, MenuItemKind::command, "&Print Setup ...", "", false, false,
                     StandardAction::print_setup});
    f.add_menu_item({-15, -2, MenuItemKind::command, "E&xit", "Exit this application", false, false,
                     StandardAction::exit});
    f.add_menu_item({-16, 0, MenuItemKind::menu, "&Edit", "", true});
    f.add_menu_item({-24, 0, MenuItemKind::menu, "&Forms"});
    f.add_menu_item({-25, -24, MenuItemKind::submenu, "&T4E"});
    f.add_menu_item({-26, -25, MenuItemKind::command, "Slips - Select &Payers", "", false, true});
    f.add_menu_item({-27, -25, MenuItemKind::command, "Slips - Select &Individuals"});
    // The numbers are out of numeric order on purpose of the check below: buttons must appear as
    // added, not sorted. All start disabled.
    for (int number : kToolbarOrder) {
      f.add_toolbar_button({number, "", "tip " + std::to_string(number), false, true});
    }
    f.set_status_zones({-1, 80, 200});
    // Zones count from 1, so with three widths this is the last one and there is no label 4.
    f.set_status_text(3, "Data Dir = /home/r\xE9gie");
  }

  // ModelThread's constructor returns once the model window exists, but the view becomes visible
  // only while Qt is pumped. The caller owns the thread; destroying it asks the window to close
  // and joins.
  std::unique_ptr<ModelThread> open_frame() {
    runtime::WindowSpec spec = window_spec("T4E - 2015", runtime::WindowKind::frame);
    auto frame = std::make_unique<ModelThread>(system, spec);
    EXPECT_TRUE(pump_until([&] { return view().isVisible(); }));
    return frame;
  }
  FrameView& view() { return front_end->frame_view(); }
  QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
};

TEST_F(FrameTest, ShowsTitleMenusToolbarAndStatusOfTheModel) {
  auto frame = open_frame();
  EXPECT_EQ(view().windowTitle(), QStringLiteral("T4E - 2015"));
  EXPECT_EQ(view().mdi_area().viewMode(), QMdiArea::SubWindowView);

  // Hidden items keep their place in the action lists: &Edit was added hidden and is still second
  // here.
  EXPECT_EQ(texts(view().menuBar()->actions()), (QStringList{"&File", "&Edit", "&Forms"}));
  ASSERT_NE(view().menu(-2), nullptr);
  EXPECT_EQ(texts(view().menu(-2)->actions()),
            (QStringList{QString::fromUtf8("&Français"), "&Datapath", "-", "&Print Setup ...", "E&xit"}));
  struct Case {
    int number;
    bool visible;
    bool enabled;
  };
  // The rows follow the flags given in the constructor: -26 was added with false, true, so it is
  // visible but disabled, while -16 was added hidden.
  for (const Case& c : std::vector<Case>{{-3, false, false}, {-4, true, true}, {-16, false, false},
                                          {-24, true, true}, {-26, true, false}, {-27, true, true}}) {
    SCOPED_TRACE(c.number);
    ASSERT_NE(view().menu_action(c.number), nullptr);
    EXPECT_EQ(view().menu_action(c.number)->isVisible(), c.visible);
    // Qt reports a hidden action disabled as well.
    if (c.visible) {
      EXPECT_EQ(view().menu_action(c.number)->isEnabled(), c.enabled);
    }
  }
  EXPECT_EQ(view().menu_action(-4)->toolTip(), QStringLiteral("Select the data directory"));
  ASSERT_NE(view().menu(-25), nullptr);  // a submenu of Forms
  // A submenu sits in its parent as its menuAction(). value(0) gives null on an empty list, so a
  // missing entry fails the comparison instead of indexing out of range.
  EXPECT_EQ(view().menu(-24)->actions().value(0), view().menu(-25)->menuAction());
  EXPECT_EQ(texts(view().menu(-25)->actions()),
            (QStringList{"Slips - Select &Payers", "Slips - Select &Individuals"}));

  const QList<QAction*> buttons = view().toolbar()->actions();
  ASSERT_EQ(buttons.size(), 13);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(kToolbarOrder[i]);
    EXPECT_EQ(buttons[i], view().toolbar_action(kToolbarOrder[i]));
    EXPECT_EQ(buttons[i]->toolTip(), QStringLiteral("tip %1").arg(kToolbarOrder[i]));
    EXPECT_FALSE(buttons[i]->icon().isNull());
    EXPECT_FALSE(buttons[i]->isEnabled());
  }
  // Each button has a picture of its own.
  const QImage insert = view().toolbar_action(3001)->icon().pixmap(24).toImage();
  // Pictures are compared as QImage, which compares contents; QIcon and QPixmap offer no such
  // comparison.
  const QImage remove = view().toolbar_action(3003)->icon().pixmap(24).toImage();
  EXPECT_NE(insert, remove);

  ASSERT_NE(view().status_label(3), nullptr);
  EXPECT_EQ(view().status_label(3)->text(), QString::fromUtf8("Data Dir = /home/régie"));
  EXPECT_EQ(view().status_label(1)->text(), QString());
  EXPECT_EQ(view().status_label(4), nullptr);
}

TEST_F(FrameTest, FollowsModelChanges) {
  auto frame = open_frame();
  system.frame().set_status_text(2, "Payer = Acme");
  system.frame().set_menu_text(-4, "&R\xE9pertoire");
  system.frame().set_menu_hidden(-16, false);
  system.frame().set_toolbar_disabled(3001, false);
  system.frame().set_status_zones({-1, 80});
  frame->model()->set_title("T4E - 2016");
  EXPECT_TRUE(pump_until([&] { return view().windowTitle() == QStringLiteral("T4E - 2016"); }));
  // Cutting the zones to two removes label 3. This is the last change made to the frame itself, so
  // the earlier ones are checked below without waiting again.
  EXPECT_TRUE(pump_until([&] { return view().status_label(3) == nullptr; }));
  EXPECT_EQ(view().status_label(2)->text(), QStringLiteral("Payer = Acme"));
  EXPECT_EQ(view().menu_action(-4)->text(), QString::fromUtf8("&Répertoire"));
  EXPECT_TRUE(view().menu_action(-16)->isVisible());
  EXPECT_TRUE(view().toolbar_action(3001)->isEnabled());
  EXPECT_FALSE(view().toolbar_action(3002)->isEnabled());
}

TEST_F(FrameTest, MenuAndToolbarReachTheFramesThread) {
  auto frame = open_frame();
  system.frame().set_toolbar_disabled(3001, false);
  // Triggering a disabled QAction does nothing, so the button has to be enabled on screen before
  // it is used.
  ASSERT_TRUE(pump_until([&] { return view().toolbar_action(3001)->isEnabled(); }));

  view().menu_action(-4)->trigger();
  EXPECT_TRUE(frame->wait_for(Event{ev::kAccepted, -4, 0}));
  view().toolbar_action(3001)->trigger();
  EXPECT_TRUE(frame->wait_for(Event{ev::kAccepted, 3001, 0}));

  // Refused by the model (disabled there, or a standard action the front
  // end keeps): nothing reaches the thread before the next real choice.
  system.frame().set_menu_disabled(-27, true);
  // The title is set after the disabling and serves as a marker: once it shows, the disabling
  // should no longer arrive late and undo the setEnabled(true) below.
  frame->model()->set_title("marker");
  ASSERT_TRUE(pump_until([&] { return view().windowTitle() == QStringLiteral("marker"); }));
  view().menu_action(-27)->setEnabled(true);  // as if the screen were behind the model
  view().menu_action(-27)->trigger();
  view().menu_action(-13)->trigger();
  view().menu_action(-4)->trigger();
  // wait_for searches past the event it last matched, so the first -4 cannot satisfy this. The
  // total is then three: -4, 3001 and -4 again.
  EXPECT_TRUE(frame->wait_for(Event{ev::kAccepted, -4, 0}));
  EXPECT_EQ(frame->events().size(), 3u);
}

TEST_F(FrameTest, CloseBoxAsksTheFramesThread) {
  struct Case {
    const char* what;
    bool refuse;
  };
  for (const Case& c : {Case{"refused", true}, Case{"closes", false}}) {
    SCOPED_TRACE(c.what);
    auto frame = open_frame();
    frame->refuse_close = c.refuse;
    bool closed = false;
    front_end->set_frame_closed_handler([&] { closed = true; });
    view().close();
    EXPECT_TRUE(frame->wait_for(Event{ev::kCloseRequest, 0, 0}));
    if (c.refuse) {
      // A refusal leaves nothing on screen to wait for, so a status text set after the request was
      // recorded marks the point at which the view must still be open.
      system.frame().set_status_text(1, "still here");
      ASSERT_TRUE(pump_until([&] { return view().status_label(1)->text() == "still here"; }));
      EXPECT_TRUE(view().isVisible());
      EXPECT_FALSE(closed);
    } else {
      EXPECT_TRUE(pump_until([&] { return closed; }));
      EXPECT_FALSE(view().isVisible());
    }
    // This ends the refused frame too, because ModelThread's destructor clears refuse_close before
    // it asks again. Waiting for the view to hide keeps the next open_frame from taking the old
    // frame for its own.
    frame.reset();
    ASSERT_TRUE(pump_until([&] { return !view().isVisible(); }));
  }
}

TEST_F(FrameTest, ExitClosesTheFrameThroughTheModel) {
  auto frame = open_frame();
  bool closed = false;
  front_end->set_frame_closed_handler([&] { closed = true; });
  // Item -15 was added with StandardAction::exit, so the thread must see a close request and no
  // kAccepted event for -15.
  view().menu_action(-15)->trigger();
  EXPECT_TRUE(pump_until([&] { return closed; }));
  EXPECT_FALSE(frame->running());
  EXPECT_EQ(frame->events(), (std::vector<Event>{{ev::kCloseRequest, 0, 0}}));
}

}  // namespace
}  // namespace brenvik::gui::testing
