#pragma once
// The form of one record, run for a request (request_bytes.h): insert,
// change, delete or view.
//
//   Delete: the window never opens. "Confirm Delete" (message 11) is asked;
//     Yes deletes the record in the buffer through the relation object (its
//     related records in the same transaction) and completes, No cancels.
//   Insert, change, view: the buffer is kept for a cancel, the window opens
//     with the request's title, every bound control shows its variable.
//   OK: every bound control is read back in tab order and every field with a
//     check is checked; a refused value or a failed check marks its control
//     red, puts the focus on it and keeps the window open. Then the
//     completion hook, then the record is added (insert) or rewritten with
//     its relations (change); a failure keeps the window open (the file
//     object has said why). A view closes without writing.
//   A change watches the record: OK reads it again under a hold, and when
//     another station changed it since the form opened, "Record Was Not
//     Updated" (message 7) is said, nothing is written and the form stays
//     open (a second OK writes over the other change knowingly).
//   Fields the program keeps (KeepStored: a count another procedure
//     maintains) are shown but never written from the screen: a change takes
//     them from the record as stored at the moment of the write, read again
//     under that hold, so a form open for a while puts back nothing stale;
//     a change made elsewhere to these fields alone refuses nothing.
//   Cancel (the button, Escape or the close box): the buffer as it was, the
//     response "cancelled".
//   The history key (Ctrl+', 734) on a bound control puts back the value that
//     control had in the last record this form saved on the thread.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/bound_field.h"
#include "framework/file_access.h"
#include "framework/file_relations.h"
#include "framework/screen_text.h"
#include "framework/window_controller.h"

namespace brenvik::framework {

inline constexpr std::uint32_t kFailedFieldColour = 0xFF0000;  // red
inline constexpr std::uint32_t kReadOnlyColour = 0xE1FFFF;     // pale cyan
inline constexpr int kHistoryKey = 734;                        // Ctrl+'

class RecordForm : public WindowController {
 public:
  RecordForm(runtime::WindowSystem& system, std::string procedure_name, FileAccess& file,
             FileRelations& relations);

  // A control that shows `field`; `check_field` (from 1) names the record
  // field whose file check runs on OK, 0 for none. Bind before SetUp ends.
  void AddField(int control, std::unique_ptr<BoundField> field, int check_field = 0);
  void SetFormButtons(int ok, int cancel);
  // Bytes of the record buffer that other procedures keep (see above).
  void KeepStored(std::span<std::uint8_t> bytes);

  HandlerResult SetUp() override;
  HandlerResult TearDown() override;
  HandlerResult HandleAccepted(const runtime::Event& event) override;
  HandlerResult HandleWindowEvent(const runtime::Event& event) override;

  // Shows the variables again (after a handler changed them).
  void Display();
  void Display(int control);
  // Reads one control back; false (the control marked red) when refused.
  bool Update(int control);

 protected:
  // The form's window, opened for insert, change and view.
  virtual runtime::WindowSpec FormWindow() = 0;
  virtual std::string Title(std::uint8_t request) const;
  // After every field was read and checked: false keeps the window open
  // (the hook has said why and may mark controls with MarkFailed).
  virtual bool Completed() { return true; }
  // After the window opened and showed its fields (texts of the language...).
  virtual void Opened() {}
  // Writes the record: insert, or the change with its relations. A form
  // whose write needs more in the same transaction overrides it; answers 0
  // or the error code after a message said why. A change's Store runs with
  // the record held (see above).
  virtual int Store();
  // Marks the control red and puts the focus on it, its tab selected first.
  void MarkFailed(int control);
  // Selects every tab the control lies on.
  void ShowControl(int control);
  // How messages name a control's field: its prompt (the label before it,
  // without "&" and ":"), else its use variable.
  std::string FieldName(int control) const;
  // A control's text that its variable cannot take: by default a box names
  // the field by its prompt; a form that says more (the field's range) says it here.
  virtual void Refused(int control, UpdateRefusal refusal);
  FileAccess& file() const { return file_; }
  FileRelations& relations() const { return relations_; }

 private:
  struct Bound {
    int control;
    std::unique_ptr<BoundField> field;
    int check_field;
  };
  Bound* find(int control);
  HandlerResult Complete();
  HandlerResult CancelForm();
  void Recall(int control);
  void Unmark(int control);
  // Each text entry's maximum length: its field's, when the picture is wider.
  void HoldEntriesToTheirFields();
  // A change: the stored record at the open, and its position.
  void Watch();
  bool ChangedSinceWatched(std::span<const std::uint8_t> stored) const;
  // Store(), for a change only when no other station changed the record
  // since the form opened, with the kept fields as stored.
  int StoreUnlessChanged();

  FileAccess& file_;
  FileRelations& relations_;
  std::vector<Bound> fields_;
  std::vector<std::uint8_t> saved_;
  std::vector<std::span<std::uint8_t>> kept_;
  std::vector<std::uint8_t> watched_;
  std::string watched_position_;
  int ok_ = 0;
  int cancel_ = 0;
};

}  // namespace brenvik::framework
