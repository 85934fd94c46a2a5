/*
 * Walks the operator's selected slips and finds those that cannot print. SetUpSlipView gives a
 * view its order, range, filter and joins; each successful next() leaves a matched set of records
 * in the thread's buffers, and SlipOfCurrentRecord builds the slip from them. Nothing is passed by
 * argument between these two steps, so the slip must be built before the view moves on.
 */
#include "printing/slips/slip_view.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "printing/slips/slip_fields.h"
#include "runtime/thread_context.h"

namespace brenvik::printing::slips {

namespace {

using dictionary::RecordType;
namespace rr = runtime::report;

}  // namespace

void SetUpSlipView(rr::View& view, bool bind_names) {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  const std::int32_t user = dictionary::globals().user.load();
  if (bind_names) {
    view.names().bind_number("TagNumber", [] { return runtime::Decimal::from_int(kSlipJob); });
    // The user is captured by value, so G:User in this view stays the operator whose range is set
    // below, even if the global changes meanwhile.
    view.names().bind_number("G:User", [user] { return runtime::Decimal::from_int(user); });
  }
  view.set_order(&d.file(RecordType::PrintOne45).Key("KEYPRINTSEQ"));
  view.set_range({runtime::Decimal::from_int(user)});
  // The range narrows the entries to the operator only; this filter then drops the operator's
  // entries of other jobs.
  view.set_filter("ONE:TagNumber = TagNumber");
  // All three fields must match, so an entry whose recipient was renamed after the selection finds
  // no partner, and the inner join leaves it out.
  view.join(d.file(RecordType::Employee).File(), d.file(RecordType::Employee).Key("KEYNAME"),
            {{"ONE:PAYERAUTOINC", "EMP:PAYERAUTOINC"}, {"ONE:NAME", "EMP:NAME_01"}, {"ONE:RCPTAUTOINC", "EMP:AUTOINC"}},
            rr::View::JoinKind::inner);
  view.join(d.file(RecordType::Payer).File(), d.file(RecordType::Payer).Key("KEYAUTOINC"),
            {{"ONE:PAYERAUTOINC", "PYR:AUTOINC"}}, rr::View::JoinKind::inner);
}

// Entry 0 answers at once, without touching the Lookup buffer. Any other number overwrites that
// buffer's AUTOINC and, when found, its record.
std::string CountryDescription(std::int64_t entry) {
  if (entry == 0) return {};
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
  lookup.Fields().set_integer("AUTOINC", entry);
  const bool found = lookup.TryFetch(lookup.Key("KEYAUTOINC")) == 0;
  // An entry that is not found is an ordinary case here; clearing the error keeps it from being
  // taken for a failure by later code on this thread.
  runtime::current_thread_context().errors().clear_error();
  return found ? lookup.Fields().text("DESC") : std::string();
}

SlipContent SlipOfCurrentRecord() {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  return BuildSlip(ReadSlipPayer(d.fields(RecordType::Payer)), ReadSlipRecipient(d.fields(RecordType::Employee)),
                   CountryDescription);
}

std::vector<UnprintableSlip> UnprintableSlips(long* skipped) {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  std::vector<UnprintableSlip> out;
  if (d.relations(RecordType::PrintOne45).OpenRelated() != 0) return out;
  // The check goes on without the Lookup file; the result is kept so that only a successful
  // opening is matched by a CloseRelated.
  const bool lookup_open = d.relations(RecordType::Lookup).OpenRelated() == 0;
  {
    // The view lives in its own block so that it is destroyed before the files it reads are
    // closed.
    rr::View view(d.file(RecordType::PrintOne45).File());
    SetUpSlipView(view, true);
    if (view.open() == 0) {
      while (view.next() == 0) {
        const SlipContent slip = SlipOfCurrentRecord();
        std::vector<std::string> boxes = FieldsTooWide(slip);
        if (!boxes.empty()) out.push_back({d.fields(RecordType::Employee).text("NAME_01"), std::move(boxes)});
      }
      // Read after the loop, when the view has passed over all the entries it will skip.
      if (skipped != nullptr) *skipped = view.skipped_missing();
      view.close();
    }
    runtime::current_thread_context().errors().clear_error();
  }
  if (lookup_open) d.relations(RecordType::Lookup).CloseRelated();
  d.relations(RecordType::PrintOne45).CloseRelated();
  return out;
}

std::string UnprintableSlipsText(const std::vector<UnprintableSlip>& slips, bool french, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < slips.size() && i < shown; ++i) {
    if (!text.empty()) text += "|";
    text += slips[i].recipient + " (";
    for (std::size_t b = 0; b < slips[i].boxes.size(); ++b)
      text += std::string(b > 0 ? ", " : "") + (french ? "case " : "box ") + slips[i].boxes[b];
    text += ")";
  }
  // With 12 slips and `shown` at 10, ten are listed and the last line reads "... and 2 more".
  if (slips.size() > shown) {
    const std::string more = std::to_string(slips.size() - shown);
    text += french ? "|... et " + more + " autres" : "|... and " + more + " more";
  }
  return text;
}

}  // namespace brenvik::printing::slips
