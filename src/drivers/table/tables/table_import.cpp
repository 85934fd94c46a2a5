#include "drivers/table/tables/table_import.h"

#include <string>
#include <vector>

#include "drivers/base/dev_dialogs.h"
#include "drivers/table/journal/open_table_list.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table/tables/table_listing.h"
#include "drivers/table/tables/table_name.h"
#include "drivers/table/tables/table_open.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

constexpr int kImportMode = 0x40;  // read-only, deny none
constexpr int kPathNotFound = 3;

// Step 1: the file dialog. 0 with the block's name and owner set, or the
// dialog's answer.
int ask_for_file(drivers::DrvFCB& block) {
  drivers::FileDialogRequest request;
  request.flags = drivers::file_dialog_flag::kAskOwner;
  request.title = "Open Brisquet File";
  request.filter = "Brisquet Files (*.bqt)|*.BQT|All Files (*.*)|*.*";
  request.default_extension = "BQT";
  request.file_room = 260;
  request.owner_room = 255;
  drivers::FileDialogAnswer answer = drivers::drv_file_dialog(request);
  if (answer.result != 0) return answer.result;
  block.file_name = answer.file;
  // An owner of blanks only is none (the dialog removed trailing blanks).
  block.owner = drivers::SecretText::from_name(answer.owner.c_str(),
                                               answer.owner.empty() ? 0 : static_cast<std::int32_t>(answer.owner.size()));
  return 0;
}

// Step 2: the table of a file whose name addresses none.
int choose_table(drivers::DrvFCB& block, drivers::TableOptionState& options) {
  const ParsedTableName name = parse_table_name(block.file_name.value_or(std::string()));
  if (name.error != 0) return name.error;
  if (name.table != kUnnamedTable) return 0;
  OpenTableFileList& list = OpenTableFileList::for_file((block.attributes & drivers::fcb_attr::kThread) != 0);
  const OpenTableFileList::Opened opened = list.open_shared(name.file, kImportMode, file_key_of(block, options));
  if (opened.answer != 0) {
    if (opened.file != nullptr) list.release(*opened.file);
    return opened.answer;
  }
  std::vector<std::string> tables;
  for (std::optional<std::string> t = next_table_name(*opened.file); t; t = next_table_name(*opened.file, *t))
    tables.push_back(*t);
  list.release(*opened.file);
  std::string chosen;
  if (tables.size() == 1) {
    chosen = tables.front();
  } else if (tables.size() > 1) {
    std::string entries;
    for (const std::string& t : tables) entries += (entries.empty() ? "" : "|") + t;
    const drivers::PickAnswer pick = drivers::drv_pick_from_list(entries, "Select Brisquet Table", "Table &Name");
    if (pick.result != 0) return pick.result;
    chosen = pick.text;
  }
  if (!chosen.empty() && upper_table_name(chosen) != kUnnamedTable) block.file_name = full_table_name(name.file, chosen);
  return 0;
}

bool asks_again(int rc) {
  return rc == runtime::kFileNotFound || rc == kPathNotFound || rc == runtime::kAccessDenied ||
         rc == runtime::kInvalidDataFile;
}

}  // namespace

int import_table_front(drivers::DrvFCB& block, drivers::TableOptionState& options) {
  bool dialog_shown = false;
  for (;;) {
    if (!block.file_name || block.file_name->empty()) {
      if (dialog_shown) return drivers::kDialogCancelled;
      dialog_shown = true;
      if (const int rc = ask_for_file(block); rc != 0) return rc;
    }
    int rc = choose_table(block, options);
    if (rc == 0) {
      rc = open_table(block, kImportMode, false, options);
      if (rc == 0) rc = close_table(block);
    }
    if (rc == 0 || dialog_shown || !asks_again(rc)) return rc;
    block.file_name.reset();  // show the dialog once and try its answer
  }
}

}  // namespace brenvik::table
