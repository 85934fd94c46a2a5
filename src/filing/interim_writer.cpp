// WriteInterimReturn and RevCanMakeFile: the built records into the interim
// return and the summary work file through the binary driver.

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dictionary/file_places.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/filing_texts.h"
#include "filing/interim_return.h"
#include "filing/work_files.h"
#include "platform/pending_file.h"
#include "runtime/file_statements.h"

namespace brenvik::filing {
namespace {

using dictionary::DictionaryFile;
using dictionary::RecordType;

// Both output files are this run's alone: buffered writes, large windows.
void write_fast(DictionaryFile& f) {
  runtime::file_send(f.File(), "QUICKSCAN=ON");
  runtime::file_send(f.File(), "FILEBUFFERS=256");
}

// The copy takes as many bytes as the driver's record buffer holds, not as many as the image has,
// so the image must be at least that long. True means only that the driver accepted the record;
// whether it reached the disk is settled by the lengths checked at commit.
bool add(DictionaryFile& f, std::span<const std::uint8_t> image) {
  std::memcpy(f.Record().data(), image.data(), f.Record().size());
  return f.Insert() == 0;
}

}  // namespace

std::string work_file_path(const std::string& name) {
  // Only the folder of the slip file's place is used; the file name there is replaced by the given
  // one, so all work files share one folder.
  const std::filesystem::path place(dictionary::file_place(RecordType::RctSlipsT4E));
  return (place.parent_path() / name).string();
}

FilingResult WriteInterimReturn(const InterimReturn& built, FilingProgress& progress, std::uint8_t language) {
  // Each run's files hold that run's records only.
  for (int n = 10; n >= 1; --n) {
    // The names run from TERCTTAX.010 down to TERCTTAX.001. One file that cannot be removed ends
    // the run before anything is created.
    char name[24];
    std::snprintf(name, sizeof name, "TERCTTAX.%03d", n);
    if (remove_file(work_file_path(name)))
      return FilingResult::failure(say(texts::kOldFileStays, language, {name}));
  }
  for (const char* name : {kSlipWorkName, kSummaryWorkName})
    if (remove_file(work_file_path(name)))
      return FilingResult::failure(say(texts::kOldFileStays, language, {name}));

  dictionary::globals().rct_data_file_name.set(kInterimReturnName);
  const std::string interim_path = work_file_path(kInterimReturnName);
  const std::string summary_path = work_file_path(kSummaryWorkName);
  // Both are written under temporary names and renamed only once whole, so
  // a run that stops (or is killed) leaves neither under its name.
  platform::PendingFile interim_file;
  // Both are declared ahead of the places and the file uses below, so on every way out they are
  // destroyed last, when the driver no longer works on the temporary files.
  platform::PendingFile summary_file;
  if (interim_file.create(interim_path)) return FilingResult::failure(say(texts::kCannotCreate, language, {interim_path}));
  if (summary_file.create(summary_path)) return FilingResult::failure(say(texts::kCannotCreate, language, {summary_path}));

  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  DictionaryFile& interim = d.file(RecordType::RctDataT4E);
  DictionaryFile& summaries = d.file(RecordType::RctSumsT4E);
  // The two dictionary files belong to the thread and outlive this call. The destructor gives them
  // back their empty place on every return, otherwise later use would still point at a temporary
  // name.
  struct Places {
    DictionaryFile& a;
    DictionaryFile& b;
    ~Places() {
      a.SetPlace({});
      b.SetPlace({});
    }
  } places{interim, summaries};
  interim.SetPlace(interim_file.temp_path());
  summaries.SetPlace(summary_file.temp_path());
  FilingResult result;
  {
    // The inner block ends both uses before the commits below check the lengths and rename.
    FileUse interim_use(interim, kReadWriteDenyWrite);
    FileUse summary_use(summaries, kReadWriteDenyWrite);
    if (!interim_use.opened() || !summary_use.opened()) {
      result = FilingResult::failure(say(texts::kCannotOpenFile, language, {kInterimReturnName}));
    } else {
      write_fast(interim);
      write_fast(summaries);
      const std::uint64_t total = built.payers.size();
      if (!progress.Advance(0, total)) {
        result = {FilingStatus::cancelled, say(texts::kCancelled, language), {}};
      } else if (!add(interim, built.transmitter)) {
        result = FilingResult::failure(say(texts::kCannotWrite, language, {kInterimReturnName}));
      } else {
        for (std::uint64_t i = 0; i < total && result.ok(); ++i) {
          const InterimPayer& p = built.payers[i];
          // Three slips are written from offsets 0, 432 and 864. The bytes must be a whole number
          // of records, since subspan may not reach past the end.
          for (std::size_t at = 0; at < p.slips.size() && result.ok(); at += kInterimRecordLength)
            if (!add(interim, std::span(p.slips).subspan(at, kInterimRecordLength)))
              result = FilingResult::failure(say(texts::kCannotWrite, language, {kInterimReturnName}));
          if (!result.ok()) break;
          // The work file takes the whole summary of 532 bytes, the interim return only its first
          // 432. It follows the payer's slips in the return, so the order of these writes is the
          // order of the file.
          if (!add(summaries, p.summary))
            result = FilingResult::failure(say(texts::kCannotWrite, language, {kSummaryWorkName}));
          else if (!add(interim, std::span(p.summary).first(kInterimRecordLength)))
            result = FilingResult::failure(say(texts::kCannotWrite, language, {kInterimReturnName}));
          // A cancel is noticed between payers, and also after the last one, when all records are
          // written but nothing is committed yet.
          if (result.ok() && !progress.Advance(i + 1, total))
            result = {FilingStatus::cancelled, say(texts::kCancelled, language), {}};
        }
      }
      if (result.ok()) {
        runtime::file_flush(interim.File());
        runtime::file_flush(summaries.File());
      }
    }
  }
  // The drivers' flush and close answer 0 even when the last window could
  // not be written: the files' lengths tell whether every record arrived.
  if (result.ok()) {
    // The count starts at 1 for the transmitter record. Two payers with 3 and 5 slips give 1 + 4 +
    // 6 = 11 records, so 4752 bytes are expected here and 1064 in the work file.
    std::uint64_t records = 1;
    for (const InterimPayer& p : built.payers) records += p.slip_count() + 1;
    // The summary file is committed first. If the interim return then fails, the summary already
    // stands under its final name and has to be removed, so that neither is left alone.
    if (summary_file.commit(built.payers.size() * kSummaryRecordLength)) {
      result = FilingResult::failure(say(texts::kNotInFull, language, {kSummaryWorkName}));
    } else if (interim_file.commit(records * kInterimRecordLength)) {
      remove_file(summary_path);
      result = FilingResult::failure(say(texts::kNotInFull, language, {kInterimReturnName}));
    }
  }
  return result;
}

FilingResult RevCanMakeFile(const InterimRequest& request, FilingProgress& progress, InterimReturn* built) {
  InterimReturn local;
  InterimReturn& image = built ? *built : local;
  FilingResult result = BuildInterimReturn(request, progress, image);
  if (!result.ok()) return result;
  result = WriteInterimReturn(image, progress, request.language);
  // This is asked only after a successful write, so a failure or a cancel is reported as such even
  // when no payer was accepted.
  if (result.ok() && image.payers.empty())
    return {FilingStatus::nothing_to_file, say(texts::kNothingToFile, request.language), image.skipped};
  return result;
}

}  // namespace brenvik::filing
