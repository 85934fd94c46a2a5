#include "records/employee_counts.h"

#include <functional>
#include <string>

#include "framework/message_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

// How long a station waits for another station's hold on the payer.
constexpr std::int32_t kHoldSeconds = 10;
constexpr std::int64_t kShortHighest = 32767;
// Answered for a count its field cannot hold (no runtime code says it).
constexpr int kCountTooLarge = -1;

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

// Fetches the payer held, lets `change` give the new counts, checks they fit
// and writes them back; the hold is given up whatever happens.
int rewrite_counts(dictionary::DictionaryFile& payer, std::int32_t payer_number,
                   const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t, std::int64_t)>& change) {
  const dictionary::RecordView f = payer.Fields();
  runtime::FileControlBlock& fcb = payer.File();
  errors().clear_error();
  runtime::file_hold(fcb, kHoldSeconds);
  f.set_integer("AUTOINC", payer_number);
  int rc = payer.TryFetch(payer.Key("KEYAUTOINC"));
  if (rc == runtime::kRecordNotFound) {
    runtime::file_release(fcb);
    return rc;
  }
  if (rc != 0) {
    // Another station's hold that outlasted our wait, or a failing file.
    const runtime::ErrorState failed = errors().save();
    runtime::file_release(fcb);
    errors().restore(failed);
    payer.Reporter().Raise(framework::msg::kRecordRetrievalError);
    return rc;
  }
  const auto [on_file, slips] = change(f.integer("NUMBERONFILE"), f.integer("NUMBERSLIPST4E"));
  for (const auto& [name, value] : {std::pair<const char*, std::int64_t>{"NUMBERONFILE", on_file},
                                    std::pair<const char*, std::int64_t>{"NUMBERSLIPST4E", slips}}) {
    if (value > kShortHighest) {
      runtime::file_release(fcb);
      framework::RaiseArguments arguments;
      arguments.field = std::string("PYR:") + name;
      arguments.message = "0 .. " + std::to_string(kShortHighest);
      payer.Reporter().Raise(framework::msg::kRangeError, arguments);
      return kCountTooLarge;
    }
  }
  f.set_integer("NUMBERONFILE", on_file);
  f.set_integer("NUMBERSLIPST4E", slips);
  rc = payer.Update();
  runtime::file_release(fcb);
  return rc;
}

std::int64_t at_least_zero(std::int64_t value) { return value < 0 ? 0 : value; }

}  // namespace

bool payer_has_room(dictionary::DictionaryFile& payer, std::int32_t payer_number) {
  const dictionary::RecordView f = payer.Fields();
  runtime::file_clear(payer.File());
  f.set_integer("AUTOINC", payer_number);
  if (payer.TryFetch(payer.Key("KEYAUTOINC")) != 0) return true;
  if (f.integer("NUMBERONFILE") < kShortHighest) return true;
  framework::RaiseArguments arguments;
  arguments.field = "PYR:NUMBERONFILE";
  arguments.message = "0 .. " + std::to_string(kShortHighest);
  payer.Reporter().Raise(framework::msg::kRangeError, arguments);
  return false;
}

int change_payer_counts(dictionary::DictionaryFile& payer, std::int32_t payer_number, std::int64_t on_file,
                        std::int64_t slips) {
  if (on_file == 0 && slips == 0) return 0;
  // A count can only be off downwards after a failure elsewhere; it never
  // goes below no employees at all.
  return rewrite_counts(payer, payer_number, [&](std::int64_t had_on_file, std::int64_t had_slips) {
    return std::pair{at_least_zero(had_on_file + on_file), at_least_zero(had_slips + slips)};
  });
}

int store_payer_counts(dictionary::DictionaryFile& payer, std::int32_t payer_number, std::int64_t on_file,
                       std::int64_t slips) {
  return rewrite_counts(payer, payer_number,
                        [&](std::int64_t, std::int64_t) { return std::pair{on_file, slips}; });
}

}  // namespace brenvik::records
