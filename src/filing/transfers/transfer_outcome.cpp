/*
 * Turns the outcome of a run into the title, text and icon of its closing box, in French or
 * English. The text is built in order: how the run ended, the counts stored, the notes up to a
 * limit, then every cut value, so a stopped run still tells what it stored.
 */
#include "filing/transfers/transfer_outcome.h"

namespace brenvik::filing::transfers {
namespace {
constexpr std::size_t kNotesShown = 20;
}

runtime::MessageBoxRequest outcome_box(const TransferOutcome& outcome, bool french) {
  runtime::MessageBoxRequest box;
  // The literal is split because a hex escape takes every hex digit after it: \xE9 followed
  // directly by e would be read as one larger number.
  box.title = french ? "Transfert de donn\xE9" "es" : "Data Transfer";
  const std::string payers = std::to_string(outcome.payers);
  const std::string recipients = std::to_string(outcome.recipients);
  switch (outcome.end) {
    case TransferEnd::completed:
      box.text = french ? "Termin\xE9." : "Completed.";
      box.icon = outcome.notes.empty() && outcome.cuts.empty() ? runtime::MessageIcon::information
                                                                : runtime::MessageIcon::exclamation;
      break;
    case TransferEnd::cancelled:
      box.text = french ? "Annul\xE9." : "Cancelled.";
      box.icon = runtime::MessageIcon::information;
      break;
    case TransferEnd::failed:
      box.text = (french ? "Arr\xEAt\xE9: " : "Stopped: ") + outcome.failure;
      box.icon = runtime::MessageIcon::hand;
      break;
  }
  box.text += french ? "\nEnregistr\xE9s: " + payers + " payeur(s), " + recipients + " b\xE9n\xE9" "ficiaire(s)."
                     : "\nStored: " + payers + " payer(s), " + recipients + " recipient(s).";
  for (std::size_t i = 0; i < outcome.notes.size() && i < kNotesShown; ++i) box.text += "\n" + outcome.notes[i];
  // With 23 notes, the first 20 are shown and this line says 3 more.
  if (outcome.notes.size() > kNotesShown) {
    const std::string more = std::to_string(outcome.notes.size() - kNotesShown);
    box.text += french ? "\n... et " + more + " autres" : "\n... and " + more + " more";
  }
  if (!outcome.cuts.empty()) {
    box.text += french ? "\nValeurs coup\xE9" "es (enregistrement, champ, ce qui a \xE9t\xE9 gard\xE9):"
                       : "\nValues cut to fit (record, field, what was kept):";
    for (const std::string& cut : outcome.cuts) box.text += "\n" + cut;
  }
  return box;
}

}  // namespace brenvik::filing::transfers
