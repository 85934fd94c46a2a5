#pragma once
// What the payer and the recipient tag lists share: the list of one file's
// records with their tag mark, the eight tag commands (tag, untag, flip one
// or all; previous and next tag) as buttons and as the list's context menu,
// the show-tagged filter, Continue and Cancel. A list derives the rest: its
// files and orders, which records it lists, the detail area and what
// Continue makes of the selection.

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/window_controller.h"
#include "records/interface_language.h"
#include "runtime/message_box.h"

namespace brenvik::records {

namespace tag_list {
enum : int {
  kSheet = 1,
  kFirstTab,
  kSecondTab,
  kList,
  kContinue = 10,
  kCancel,
  kTag,
  kUntag,
  kFlip,
  kPrevTag,
  kTagAll,
  kUntagAll,
  kFlipAll,
  kNextTag,
  kShowFilter,
  kDetail = 30,  // the derived list's detail controls from here
};
}  // namespace tag_list

runtime::MessageBoxRequest OperatorRequiredRequest();

class TagListWindow : public framework::WindowController {
 public:
  TagListWindow(runtime::WindowSystem& system, std::string procedure, dictionary::DictionaryFile& file, std::int16_t job);

  std::int32_t Count() const { return count_; }

  framework::HandlerResult HandleAccepted(const runtime::Event& event) override;
  framework::HandlerResult HandleWindowEvent(const runtime::Event& event) override;

 protected:
  // ---- what a derived list gives ----
  // Whether the record in the file's buffer is listed (before the filter).
  virtual bool Listed() = 0;
  // The key of the order in force.
  virtual runtime::KeyDescriptor& OrderKey() = 0;
  // The value text a tag carries.
  virtual std::string TagValue(std::int32_t record) const = 0;
  virtual void ShowDetail() = 0;
  // Continue's work; answers the count (0 asks whether to cancel).
  virtual std::int32_t Complete() = 0;
  // Untag All; the payer list clears the whole job, the recipient list only
  // what it lists.
  virtual void UntagAll();
  // The title's ending with and without the show-tagged filter.
  virtual std::string TitleAll() const = 0;
  virtual std::string TitleTagged() const = 0;
  virtual std::string Mark() const { return "X"; }

  // ---- for the derived list ----
  // The job's title: "Select for " and the job's name.
  std::string JobTitle() const;
  // The list's columns after the mark column, orders etc. are the derived
  // list's to add; this adds the mark column and the filter, opens the window.
  void AddMarkColumn();
  void OpenList(runtime::WindowSpec spec);
  // The controls every tag list has, placed: the sheet of two orders (by
  // name, by identifier), the list, the commands, Continue and Cancel.
  void AddCommonControls(runtime::WindowSpec& spec) const;
  std::int32_t Current() const;
  void Reload();

  dictionary::ThreadDictionary& d_;
  dictionary::DictionaryFile& file_;
  framework::ListBrowser list_;
  std::int16_t job_;
  std::int32_t user_ = 0;
  std::int32_t count_ = 0;
  bool show_tagged_ = false;
  std::string mark_;

 private:
  bool Shown();
  void EnableTagButtons();
  void Retitle();
  template <class Each>
  void EachListed(Each each);
  void Step(bool forward);
  void Command(int command);
  void ContextMenu();
  framework::HandlerResult Continue();
};

}  // namespace brenvik::records
