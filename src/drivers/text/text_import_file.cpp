#include "drivers/text/text_import_file.h"

#include <string>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/file_description.h"
#include "drivers/base/file_state.h"
#include "runtime/driver_names.h"
#include "runtime/error_codes.h"

namespace brenvik::text {
namespace {

inline constexpr std::uint32_t kLineLength = 255;

// 0 with the block's name set from the dialog, or the dialog's answer.
int ask_for_file(drivers::DrvFCB& block) {
  drivers::FileDialogRequest request;
  request.title = "Open ASCII File";
  request.filter = "Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*";
  request.default_extension = "TXT";
  const drivers::FileDialogAnswer answer = drivers::drv_file_dialog(request);
  if (answer.result != 0) return answer.result;
  if (answer.file.empty()) return drivers::kDialogCancelled;
  block.file_name = answer.file;
  return 0;
}

// The description a text file has, whatever it holds: every line is one
// record of a single STRING. Described by the same routine as a stored
// table's declaration, from a block holding just that field.
int describe_line_file(const std::string& file_name, drivers::FileDescription& out) {
  drivers::DrvFCB line_file;
  line_file.file_name = file_name;
  drivers::DrvFLD line;
  line.type = runtime::TypeCode::String;
  line.label = "Line";
  line.name = "Line";
  line.total_size = kLineLength;
  line.element_length = kLineLength;
  line_file.fields.push_back(std::move(line));
  return drivers::describe_file(line_file, out);
}

int import_closed_file(Operation& op) {
  drivers::DrvFCB& block = *op.block;
  if (!block.file_name || block.file_name->empty()) {
    if (const int rc = ask_for_file(block); rc != 0) return rc;
  }
  const runtime::CheckedName checked = runtime::check_name(*block.file_name, ".TXT");
  if (checked.error != 0) return checked.error;
  block.file_name = checked.path;
  op.file.attributes |= runtime::kFileCreate;
  if (op.file.dictionary_file == nullptr) return 0;
  return describe_line_file(checked.path, *static_cast<drivers::FileDescription*>(op.file.dictionary_file));
}

}  // namespace

int import_text_file(Operation& op) {
  if ((op.block->state & drivers::file_state::kOpen) != 0) return runtime::kFileNotOpen;
  const int rc = import_closed_file(op);
  op.block->destroy_on_next_call = 1;
  return rc;
}

}  // namespace brenvik::text
