#pragma once
// The help viewer of the Qt front end: one window beside the program's, with
// the table of contents, an index of the pages' titles and a search over
// their words on the left, and the page on Qt's text browser on the right.
// It shows the pages of the language asked (runtime/help_book.h); a page
// that is not there is said so in the window.

#include <QWidget>
#include <map>
#include <memory>

#include "runtime/help_book.h"
#include "runtime/help_request.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace brenvik::gui {

class HelpWindow final : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows what the request asks, in its language, and brings the window up.
  void show_request(const runtime::HelpRequest& request);

  QTextBrowser& browser() { return *browser_; }

 private:
  const runtime::HelpBook& book(bool french);
  void fill(bool french);
  void show_page(const std::string& name);
  void run_search();

  QTabWidget* tabs_;
  QListWidget* contents_;
  QListWidget* index_;
  QLineEdit* query_;
  QListWidget* found_;
  QTextBrowser* browser_;
  std::map<bool, runtime::HelpBook> books_;
  bool french_ = false;
  bool filled_ = false;
};

}  // namespace brenvik::gui
