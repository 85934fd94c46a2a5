// The reports as a user reaches them: the Reports menu's commands, the
// payer tag list, the columns dialog, the preview printed.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <streambuf>

#include "shell/program.h"
#include "support/program_script.h"

namespace brenvik::printing::reports::testing {
namespace {

// A script that holds its last line back until a print job has come (or
// a generous while has passed): a report's pass runs on its window's timer,
// after the script's commands have found every thread idle.
class HeldScript : public std::streambuf {
 public:
  HeldScript(std::string body, std::string last) : body_(std::move(body)), last_(std::move(last)) {
    setg(body_.data(), body_.data(), body_.data() + body_.size());
  }
  void job_printed() {
    std::lock_guard lock(mutex_);
    printed_ = true;
    changed_.notify_all();
  }

 protected:
  int_type underflow() override {
    if (gave_last_) return traits_type::eof();
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(20), [this] { return printed_; });
    }
    gave_last_ = true;
    setg(last_.data(), last_.data(), last_.data() + last_.size());
    return traits_type::to_int_type(last_.front());
  }

 private:
  std::string body_;
  std::string last_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool printed_ = false;
  bool gave_last_ = false;
};

class ReportRoads : public brenvik::testing::ProgramScript {
 protected:
  // Runs the script until a print job came (or none could), then quits.
  std::string run_to_print(const std::string& script, int* status) {
    HeldScript held(script + "\n", "quit\n");
    std::istream in(&held);
    std::ostringstream out;
    *status = brvscript::run_script(
        in, out, [](runtime::WindowSystem& s) { return shell::run_program(s); },
        [&held](const runtime::report::PrintJobRequest&) {
          held.job_printed();
          return runtime::report::SinkStatus::success();
        });
    return out.str();
  }
  static std::string payers() {
    return "menu Browse/Operators\npress Insert\nset USR:USERNAME ANN\npress OK\npress Close\n"
           "menu Browse/Payers\n"
           "press Insert\nset PYR:SLIPNAME_01 Alpha\nset PYR:USER_ID A1\npress OK\n"
           "press Insert\nset PYR:SLIPNAME_01 Beta\nset PYR:USER_ID B2\npress OK\n"
           "row 1\npress Select\n";
  }
  static std::string employees() {
    return "menu Browse/T4E Employees\npress Insert\nset EMP:SURNAME_1 Smith\nset EMP:GIVEN_1 Anna\ntab T4E\n"
           "set EMP:T4E_15_REGULARBENEFITS 100\nset EMP:T4E_22_INCOMETAX 10\npress OK\n";
  }
};

TEST_F(ReportRoads, PayerStatusByName) {
  int status = 0;
  const std::string out =
      run_to_print(payers() + "preview print\nmenu Reports/Payer Status/T4E - Ordered by Name\n", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptPayerStatus\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, EmployeeListOfTheCurrentPayer) {
  int status = 0;
  const std::string out = run_to_print(payers() + employees() +
                                  "menu Reports/Employee List/Ordered by Identifier\nwindow\npreview print\n"
                                  "press Continue\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("window \"Select for Recipient List - All Payers\"\n"
                     "preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptEmployeeList\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, ReconciliationWithTwoColumns) {
  int status = 0;
  const std::string out = run_to_print(payers() + employees() +
                                  "menu Reports/Reconciliations/Ordered by Name\npress Continue\nwindow\n"
                                  "choose Col_1 Box 15 Regular benefits\nchoose Col_2 Box 22 Income tax\n"
                                  "preview print\npress Print\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("window \"Financial Data to be Reported\"\n"
                     "preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptRecon\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, CancellingTheColumnsDialogEndsTheReconciliation) {
  int status = 0;
  const std::string out = run(payers() + employees() +
                                  "menu Reports/Reconciliations/Ordered by Name\npress Continue\npress Cancel\nwait\n"
                                  "window\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  // No progress window came, so quitting asks nothing.
  EXPECT_EQ(out, "window \"Browse the Employee File\"\n");
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
