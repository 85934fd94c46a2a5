#pragma once
// The payers: the browse that lists them and makes one current, and the
// form that adds, changes, views or deletes one. Each runs on the calling
// thread and answers its response.

#include <cstdint>
#include <string>

#include "dictionary/record_view.h"
#include "runtime/window.h"
#include "runtime/window_system.h"

namespace brenvik::records {

std::uint8_t BrowsePayers(runtime::WindowSystem& system);
// Runs for the thread's request (request_bytes.h).
std::uint8_t UpdatePayer(runtime::WindowSystem& system);

// The five lines of the name-and-address panel of a payer (the thread's
// Lookup file gives a foreign payer's country).
struct NameAddress {
  std::string line[5];
};
NameAddress PayerNameAddress(const dictionary::RecordView& payer);

// The controls that show a payer's detail: the five panel lines from
// `first_line` on, the two counts and the notes.
struct PayerDetailControls {
  int first_line;
  int on_file;
  int slips;
  int memo;
};
// Shows the payer in `payer`, or blanks for none.
void ShowPayerDetail(runtime::Window& window, const PayerDetailControls& controls, const dictionary::RecordView* payer);

// The data-type text of a payer row: "Original", "Amended", "Cancelled";
// blank for any other value.
std::string PayerDataTypeText(const dictionary::RecordView& payer);

}  // namespace brenvik::records
