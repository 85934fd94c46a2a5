/*
 * Runs the Qt event loop on the calling thread while the program works on a second one, and joins
 * that thread before returning its result. Optional hooks, set up from the environment, poll until
 * the frame is visible and then use timers to save a picture and to ask for the exit repeatedly.
 * The hooks' timers run on the GUI thread and belong to one owner object.
 */
#include "gui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <thread>

#include "gui/frame_view.h"
#include "gui/qt_front_end.h"
#include "runtime/window_event.h"

namespace brenvik::gui {
namespace {

constexpr int kSnapshotSettleMs = 700;  // lets the window manager and the first paint finish
constexpr int kExitRetryMs = 200;

void save_snapshot(FrameView& frame, const QString& path) {
  QPixmap picture;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && screen != nullptr) {
    picture = screen->grabWindow(0);  // what the display shows, window manager and all
  } else {
    picture = frame.grab();
  }
  if (!picture.save(path, "PNG")) {
    std::fprintf(stderr, "Brenvik15: cannot save the picture %s\n", path.toLocal8Bit().constData());
  }
}

// Hidden boxes are skipped, and a visible box without a default button stays open.
void answer_message_boxes() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr || !box->isVisible()) continue;
    if (QAbstractButton* button = box->defaultButton()) button->click();
  }
}

// Message boxes are answered first, since one may be holding up an earlier exit request. Without
// an exit item in the shown menu, the frame window gets a close request instead.
void choose_exit(runtime::WindowSystem& system, const FrameView& frame) {
  answer_message_boxes();
  for (const runtime::MenuItem& item : frame.shown().menu) {
    if (item.action == runtime::StandardAction::exit) {
      system.frame().choose_menu_item(item.number);
      return;
    }
  }
  if (const int window = system.frame().window(); window != 0) {
    system.post_user_event(window, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
  }
}

// Waits for the frame to show, then takes the picture and starts exiting.
void install_hooks(runtime::WindowSystem& system, QtFrontEnd& front_end, QObject& owner) {
  const QString snapshot = qEnvironmentVariable("BRENVIK_GUI_SNAPSHOT");
  bool exit_set = false;
  // exit_set stays false when the variable is unset or not a number, so such a value schedules no
  // exit.
  const int exit_after = qEnvironmentVariableIntValue("BRENVIK_GUI_EXIT_AFTER_MS", &exit_set);
  if (snapshot.isEmpty() && !exit_set) return;
  auto* wait = new QTimer(&owner);
  wait->setInterval(50);
  QObject::connect(wait, &QTimer::timeout, &owner, [=, &system, &front_end, &owner] {
    FrameView& frame = front_end.frame_view();
    if (!frame.isVisible()) return;
    wait->stop();
    int delay = 0;
    if (!snapshot.isEmpty()) {
      delay = kSnapshotSettleMs;
      QTimer::singleShot(kSnapshotSettleMs, &owner, [&frame, snapshot] { save_snapshot(frame, snapshot); });
    }
    if (!exit_set) return;
    // The exit delay counts from the picture: with a snapshot and a value of 300 it is 700 + 300 =
    // 1000 ms, without one 300 ms. A negative value counts as 0.
    QTimer::singleShot(delay + std::max(exit_after, 0), &owner, [&system, &frame, &owner] {
      auto* retry = new QTimer(&owner);
      retry->setInterval(kExitRetryMs);
      QObject::connect(retry, &QTimer::timeout, &owner, [&system, &frame, retry] {
        if (system.frame().window() == 0) {
          retry->stop();
          return;
        }
        choose_exit(system, frame);
      });
      choose_exit(system, frame);
      retry->start();
    });
  });
  wait->start();
}

}  // namespace

int run_application(int& argc, char** argv, runtime::WindowSystem& system,
                    const std::function<int(runtime::WindowSystem&)>& program) {
  QApplication app(argc, argv);
  // The frame hides when it closes, but other threads may still ask for
  // message boxes until the program returns.
  app.setQuitOnLastWindowClosed(false);
  int result = 1;
  {
    QtFrontEnd front_end(system);
    // Declared after front_end and so destroyed before it: the timers it owns are gone before the
    // frame their callbacks refer to.
    QObject hooks;
    install_hooks(system, front_end, hooks);
    std::thread worker([&] {
      try {
        result = program(system);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Brenvik15: %s\n", e.what());
        result = 1;
      } catch (...) {
        result = 1;
      }
      // Queued to the GUI thread, so a program that returns before exec starts still ends the loop
      // once it runs.
      QMetaObject::invokeMethod(&app, [&app] { app.quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    // The join makes the worker's write to result visible here and keeps front_end alive until the
    // program has finished.
    worker.join();
  }
  return result;
}

}  // namespace brenvik::gui
