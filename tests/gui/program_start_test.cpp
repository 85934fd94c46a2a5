// The built program starts with the front end on the offscreen platform,
// shows its frame (a picture of it is saved) and closes when Exit is
// chosen through the model.
#ifdef BRENVIK15_PATH

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace brenvik::gui::testing {
namespace {

// Long enough never to matter; reaching it is a hang.
constexpr std::chrono::seconds kHangLimit{60};

TEST(ProgramStart, ShowsTheFrameAndExitsThroughTheModel) {
  brenvik::testing::TempDir dir;
  const std::filesystem::path root = dir.path();
  const std::filesystem::path picture = root / "frame.png";
  std::filesystem::create_directories(root / "sys");
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "BRENVIK_GUI_EXIT_AFTER_MS=200",
                                  "BRENVIK_GUI_SNAPSHOT=" + picture.string(),
                                  "BRENVIK_SYSDIR=" + (root / "sys").string(),
                                  "HOME=" + root.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("UBSAN_OPTIONS=", 0) == 0 ||
        entry.rfind("LSAN_OPTIONS=", 0) == 0 || entry.rfind("PATH=", 0) == 0) {
      env.push_back(entry);
    }
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = BRENVIK15_PATH;
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  int status = 0;
  const auto give_up = std::chrono::steady_clock::now() + kHangLimit;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "Brenvik15 did not close";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  QImage image(QString::fromStdString(picture.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 400);
  // Not one flat colour: menus, toolbar and status bar were drawn.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 3u);
}

}  // namespace
}  // namespace brenvik::gui::testing

#endif
