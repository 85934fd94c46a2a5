/*
 * Shows help pages in a separate window, where three lists on the left choose what one text
 * browser on the right displays. A request sets the language through fill() before it picks a tab
 * or a page. Selections, links and page requests all end in show_page(), which looks the name up
 * in the book of the current language.
 */
#include "gui/help_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/program_dir.h"

namespace brenvik::gui {
namespace {

// The list displays the title; the page name kept under this role is what show_page looks up.
constexpr int kPageRole = Qt::UserRole + 1;

void add_pages(QListWidget* list, const std::vector<const runtime::HelpPage*>& pages) {
  list->clear();
  for (const runtime::HelpPage* page : pages) {
    auto* item = new QListWidgetItem(QString::fromStdString(page->title), list);
    item->setData(kPageRole, QString::fromStdString(page->name));
  }
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  resize(820, 560);
  auto* splitter = new QSplitter(this);
  tabs_ = new QTabWidget(splitter);
  contents_ = new QListWidget;
  index_ = new QListWidget;
  auto* search = new QWidget;
  auto* search_layout = new QVBoxLayout(search);
  query_ = new QLineEdit;
  auto* go = new QPushButton;
  go->setObjectName("HelpSearchButton");
  found_ = new QListWidget;
  auto* row = new QHBoxLayout;
  row->addWidget(query_);
  row->addWidget(go);
  search_layout->addLayout(row);
  search_layout->addWidget(found_);
  tabs_->addTab(contents_, QString());
  tabs_->addTab(index_, QString());
  tabs_->addTab(search, QString());
  browser_ = new QTextBrowser(splitter);
  // The browser then only reports a clicked link and loads nothing itself. The slot below passes
  // on the file name alone, so "pages/entry.html" asks for "entry.html".
  browser_->setOpenLinks(false);
  splitter->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  for (QListWidget* list : {contents_, index_, found_}) {
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
      // A list can be left without a current item, and the browser then keeps its page.
      if (item != nullptr) show_page(item->data(kPageRole).toString().toStdString());
    });
  }
  // A link between pages stays in the viewer.
  connect(browser_, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { show_page(url.fileName().toStdString()); });
  connect(go, &QPushButton::clicked, this, [this] { run_search(); });
  connect(query_, &QLineEdit::returnPressed, this, [this] { run_search(); });
}

const runtime::HelpBook& HelpWindow::book(bool french) {
  auto it = books_.find(french);
  // Each language's book is loaded on first use and then kept. The returned reference stays valid
  // when the other book is added, as std::map does not move its elements.
  if (it == books_.end()) it = books_.emplace(french, runtime::HelpBook::Load(platform::program_dir(), french)).first;
  return it->second;
}

void HelpWindow::fill(bool french) {
  // french_ starts as false, so without filled_ a first request in English would return here and
  // leave the tabs unnamed and the lists empty.
  if (filled_ && french == french_) return;
  french_ = french;
  filled_ = true;
  setWindowTitle(french ? QString::fromUtf8("Aide de Brenvik T4E") : QString("Brenvik T4E Help"));
  tabs_->setTabText(0, french ? "Contenu" : "Contents");
  tabs_->setTabText(1, french ? "Index" : "Index");
  tabs_->setTabText(2, french ? "Recherche" : "Search");
  findChild<QPushButton*>("HelpSearchButton")->setText(french ? "Chercher" : "Find");
  const runtime::HelpBook& b = book(french);
  add_pages(contents_, b.Contents());
  add_pages(index_, b.Index());
  // The results found so far are pages of the other language's book.
  found_->clear();
}

void HelpWindow::show_page(const std::string& name) {
  const std::optional<std::string> path = book(french_).PagePath(name);
  if (!path) {
    // The name is escaped because it goes into HTML: a "<" in it shows as a character and does not
    // start a tag.
    browser_->setHtml((french_ ? QString::fromUtf8("<p>La page d'aide « %1 » est introuvable.</p>")
                               : QString("<p>The help page \"%1\" is not there.</p>"))
                          .arg(QString::fromStdString(name).toHtmlEscaped()));
    return;
  }
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(*path)));
}

void HelpWindow::run_search() {
  add_pages(found_, book(french_).Search(query_->text().toStdString()));
}

void HelpWindow::show_request(const runtime::HelpRequest& request) {
  // Has to come first, as show_page looks in the book that french_ selects.
  fill(request.french);
  switch (request.kind) {
    case runtime::HelpKind::page: show_page(request.page); break;
    case runtime::HelpKind::contents:
      tabs_->setCurrentIndex(0);
      // The contents open with their first page, if there is one; the index and the search leave
      // the browser's page as it was.
      if (contents_->count() > 0) show_page(contents_->item(0)->data(kPageRole).toString().toStdString());
      break;
    case runtime::HelpKind::index:
      tabs_->setCurrentIndex(1);
      break;
    case runtime::HelpKind::search:
      tabs_->setCurrentIndex(2);
      query_->setFocus();
      break;
  }
  show();
  // show() does not bring forward a window that is already open, so it is raised and activated
  // too.
  raise();
  activateWindow();
}

}  // namespace brenvik::gui
