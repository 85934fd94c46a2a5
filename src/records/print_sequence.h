#pragma once
// The print sequence (PrintOne45) of one operator and job: the recipients a
// recipient job prints, in payer and then name order.

#include <cstdint>

#include "dictionary/record_view.h"

namespace brenvik::records {

// Deletes the operator's sequence for the job, through PrintOne45's relation object.
void ClearPrintSequence(std::int32_t user, std::int16_t job);
// Adds the recipient in `employee` (an Employee record) to it; false when the add failed.
bool AddToPrintSequence(std::int32_t user, std::int16_t job, const dictionary::RecordView& employee);
// Adds recipients to the sequence in transactions of up to a hundred: a
// commit of its own for each (a journal flush each) made a selection of
// thousands of recipients take seconds. Finish (or the end of the object)
// commits what is pending.
class PrintSequenceWriter {
 public:
  PrintSequenceWriter(std::int32_t user, std::int16_t job) : user_(user), job_(job) {}
  ~PrintSequenceWriter() { Finish(); }
  PrintSequenceWriter(const PrintSequenceWriter&) = delete;
  PrintSequenceWriter& operator=(const PrintSequenceWriter&) = delete;

  void Add(const dictionary::RecordView& employee);
  // The recipients stored (a batch whose commit failed is not among them).
  std::int32_t Finish();

 private:
  void Flush();

  std::int32_t user_;
  std::int16_t job_;
  bool open_ = false;
  std::int32_t pending_ = 0;
  std::int32_t stored_ = 0;
};

// Whether the job takes the recipient: the slips only those whose slip is to be printed.
bool JobTakesRecipient(std::int16_t job, const dictionary::RecordView& employee);

}  // namespace brenvik::records
