/*
 * Turns the fixed-column interim records into the XML return. RevCanMakeT4EXML reads them in file
 * order and hands each to XmlReturnWriter, which checks their sequence, picks the fields out by
 * the tables of positions and passes finished lines to a sink. The sink gathers the lines into
 * large blocks for the text driver, writing to a temporary file. After the last record the writer
 * must be finished, then the sink flushed and closed, and only then is the file committed under
 * its name, against the byte count the writer kept.
 */
#include "filing/xml_return.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dictionary/compiled_description.h"
#include "dictionary/driver_entries.h"
#include "dictionary/file_instance.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/filing_texts.h"
#include "filing/interim_return.h"
#include "filing/interim_text.h"
#include "filing/work_files.h"
#include "platform/pending_file.h"
#include "filing/xml_text.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::filing {
namespace {

namespace X = xml;
using dictionary::RecordType;

constexpr std::string_view kProlog1 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
constexpr std::string_view kProlog2 = "<Submission xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
constexpr std::string_view kProlog3 = "xsi:noNamespaceSchemaLocation=\"layout-topologie.xsd\">";

// The block record: lines go to the text driver a block at a time, joined
// by CR LF inside the record, and the driver ends each block with the last
// CR LF. The file is byte for byte what one line a record would give, at a
// small part of the driver calls. A block holds the longest line the tree
// can give many times over, so a line is never cut or split.
constexpr std::uint32_t kBlockRecordLength = 32768;
// Line relies on this: after a flush the block is empty, and a line from the tree must then fit.
static_assert(X::kLongestLine * 8 <= kBlockRecordLength, "a block holds whole lines of any length");
// These two lines are written as they stand and come from no leaf table, so their length is
// checked apart.
static_assert(kProlog2.size() <= X::kLongestLine && kProlog3.size() <= X::kLongestLine);
constexpr std::string_view kLineEnd = "\r\n";

inline constexpr std::array kBlockFields{dictionary::layouts::String("DATAFIELD", 0, kBlockRecordLength)};
inline constexpr dictionary::RecordLayout kBlockLayout{kBlockFields, {}, {}, kBlockRecordLength};
static_assert(dictionary::check_layout(kBlockLayout));

// A copy of the OutputXML declaration with the block layout in place of its own; the shared
// declaration stays as it is. It is static because callers get a reference to it.
const dictionary::RecordTypeDecl& wide_line_declaration() {
  static const dictionary::RecordTypeDecl decl = [] {
    dictionary::RecordTypeDecl d = dictionary::record_type(RecordType::OutputXML);
    d.layout = &kBlockLayout;
    return d;
  }();
  return decl;
}

// Must describe the same layout as the declaration above, since FileLineSink hands both to one
// file instance.
std::span<const std::uint8_t> wide_line_description() {
  static const std::vector<std::uint8_t> description = dictionary::build_field_description(kBlockLayout, "XML");
  return description;
}

std::string_view at(ConstImage r, std::uint16_t first, std::uint16_t count) { return span_at(r, first, count); }

// True for an empty text as well. A blank is not a zero, so a field of blanks does not count as
// zero here.
bool all_zero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// The XML return's file through the text driver, one line a record.
class FileLineSink final : public XmlLineSink {
 public:
  // The driver and the file name are put into the control block before Init is given that block
  // and the record buffer.
  explicit FileLineSink(const std::string& path) : instance_(wide_line_declaration(), wide_line_description()) {
    instance_.control_block().driver_entry = dictionary::driver_entry(dictionary::drivers::kText);
    instance_.set_file_name(path);
    file_.Init(instance_.control_block(), instance_.record(), "OutputXML", framework::error_reporter());
    file_.SetUp();
    file_.SetCreate(true);
    file_.SetOpenMode(kReadWriteDenyWrite);
  }
  ~FileLineSink() override {
    file_.TearDown();
    runtime::file_destroy(instance_.control_block());
  }

  bool open() {
    if (file_.Open() != 0) return false;
    opened_ = true;
    runtime::file_send(file_.File(), "QUICKSCAN=ON");
    runtime::file_send(file_.File(), "FILEBUFFERS=256");
    return true;
  }
  // May be called again or after a failed open, when it does nothing. It does not write the
  // waiting block: Flush must come first, or the last lines are lost.
  void close() {
    if (opened_) file_.Close();
    opened_ = false;
  }

  bool Line(std::string_view line) override {
    const std::span<std::uint8_t> r = file_.Record();
    // A line ending in a blank would lose it to the driver's clip at the end
    // of a block; the leaf rule never gives one, and no line holds a line end.
    if (line.size() > r.size() || (!line.empty() && line.back() == ' ') ||
        line.find_first_of(kLineEnd) != std::string_view::npos)
      return false;
    // The first line of a block has nothing before it; later ones bring their CR LF along. A line
    // of 30 bytes and then one of 40 leave used_ at 72, and the driver's own line end makes that
    // 74 in the file.
    const std::size_t separator = used_ == 0 ? 0 : kLineEnd.size();
    if (used_ + separator + line.size() > r.size()) {
      if (!Flush()) return false;
      // Goes one level deep at most: Flush has set used_ to 0, so no separator is needed, and the
      // line's length was checked against the record above.
      return Line(line);
    }
    if (separator != 0) std::memcpy(r.data() + used_, kLineEnd.data(), separator);
    std::memcpy(r.data() + used_ + separator, line.data(), line.size());
    used_ += separator + line.size();
    pending_ = true;
    return true;
  }

  // The block so far, as one record.
  bool Flush() {
    if (!pending_) return true;
    const std::span<std::uint8_t> r = file_.Record();
    // The record buffer still holds the tail of the previous block. Blanks cover it, and the
    // driver clips them when it writes the line.
    std::memset(r.data() + used_, ' ', r.size() - used_);
    // The block is given up before the insert is tried, so a failed insert cannot be repeated; the
    // caller has to abandon the file.
    used_ = 0;
    pending_ = false;
    return file_.Insert() == 0;
  }

 private:
  dictionary::FileInstance instance_;
  framework::FileAccess file_;
  bool opened_ = false;
  std::size_t used_ = 0;
  bool pending_ = false;  // a line waits in the block (an empty line counts)
};

}  // namespace

std::size_t xml_line_record_length() { return X::kLongestLine; }

XmlReturnWriter::XmlReturnWriter(XmlLineSink& sink, std::string submission_reference, std::uint8_t language)
    : sink_(sink), reference_(std::move(submission_reference)), language_(language) {}

// Every line of the return passes through here, which keeps the two counts in step with what the
// sink accepted.
bool XmlReturnWriter::put(std::string_view line) {
  if (!sink_.Line(line)) {
    // A more exact reason given earlier is kept.
    if (problem_.empty()) problem_ = say(texts::kLineNotWritten, language_);
    return false;
  }
  ++lines_;
  // Two more bytes for the CR LF that ends each line, whether the sink or the driver adds it. The
  // total must equal the length of the finished file, which the commit is given to compare.
  bytes_ += line.size() + 2;
  return true;
}

bool XmlReturnWriter::open(int level, std::string_view name) {
  line_.clear();
  append_start_tag(line_, level, name);
  return put(line_);
}

bool XmlReturnWriter::close(int level, std::string_view name) {
  line_.clear();
  append_end_tag(line_, level, name);
  return put(line_);
}

// Names the place of a problem for the operator: the slip by its surname, the summary by the
// payer's first name line.
std::string XmlReturnWriter::where() const {
  if (current_.empty()) return say(texts::kWhereReturn, language_);
  const std::string_view type = at(current_, 1, 3);
  // Slot counts from 0 where at() counts from 1: offset 3 here is position 4 of the surname in the
  // tables, and 18 below is position 19 of the payer's name.
  if (type == "190") return say(texts::kWhereSlip, language_, {text_at(current_, Slot{3, 20, 0})});
  if (type == "391") return say(texts::kWhereSummary, language_, {text_at(current_, Slot{18, 30, 0})});
  return say(texts::kWhereTransmitter, language_);
}

// Writes one element, or refuses it with a reason that names the element and its record. True does
// not mean that a line was written: an optional value may leave nothing to write.
bool XmlReturnWriter::leaf(int level, std::string_view name, std::string_view value, bool mandatory) {
  if (mandatory && value.find_first_not_of(' ') == std::string_view::npos) {
    // An empty element the agency refuses is never written.
    problem_ = say(texts::kElementBlank, language_, {where(), name});
    return false;
  }
  if (unwritable_character(value)) {
    problem_ = say(texts::kElementCharacter, language_, {where(), name});
    return false;
  }
  line_.clear();
  // append_leaf answers false when there is nothing to write, which counts as success; put is
  // asked only when there is a line.
  return !append_leaf(line_, level, name, value, mandatory) || put(line_);
}

// Writes the fields in table order, which is therefore the order of the elements in the return,
// and stops at the first one refused.
bool XmlReturnWriter::leaves(int level, std::span<const X::Leaf> table, ConstImage r) {
  for (const X::Leaf& l : table)
    if (!leaf(level, l.name, at(r, l.first, l.count), l.mandatory)) return false;
  return true;
}

// As with leaf, an amount for which append_amount_digits gives no line is passed over and counts
// as success.
bool XmlReturnWriter::amount(int level, std::string_view name, std::string_view digits) {
  line_.clear();
  return !append_amount_digits(line_, level, name, digits) || put(line_);
}

// Expects the ten digits of a phone field: 4165551234 gives the area code 416 and the number
// 555-1234. A blank anywhere in the field, or nothing but zeros, is refused.
bool XmlReturnWriter::phone(int level, std::string_view digits) {
  if (all_zero(digits) || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    problem_ = say(texts::kPhoneMissing, language_, {where()});
    return false;
  }
  // The closing 0 matters: the array is passed on as a text that ends there.
  char number[9] = {digits[3], digits[4], digits[5], '-', digits[6], digits[7], digits[8], digits[9], 0};
  return leaf(level, "cntc_area_cd", digits.substr(0, 3), true) && leaf(level, "cntc_phn_nbr", number, true);
}

// Takes the interim records one at a time, in file order, and sends each to the method for its
// type. A record of another type is passed over without an error.
bool XmlReturnWriter::Record(ConstImage r) {
  if (r.size() < kInterimRecordLength) {
    problem_ = say(texts::kInterimShortRecord, language_);
    return false;
  }
  // Only a view of the caller's buffer, kept so that where() can name the record; it must not be
  // used once the next record is read.
  current_ = r;
  const std::string_view type = at(r, 1, 3);
  if (type == "915") return transmitter(r);
  if (type == "190") return slip(r);
  if (type == "391") return summary(r);
  return true;
}

// Opens the document and writes the T619 block. It must come first and once: slip, summary and
// Finish all refuse a return without it.
bool XmlReturnWriter::transmitter(ConstImage r) {
  if (seen_transmitter_) {
    problem_ = say(texts::kInterimTwoTransmitters, language_);
    return false;
  }
  seen_transmitter_ = true;
  // The prolog waits for this record, so an interim file that lacks one gets no XML line at all.
  if (!put(kProlog1) || !put(kProlog2) || !put(kProlog3)) return false;
  if (!open(1, "T619") || !leaf(2, "sbmt_ref_id", reference_, true) || !leaves(2, X::kT619, r)) return false;
  // Copied, because the summaries need it after this record has left the buffer; they have no
  // report type of their own in the tables.
  report_type_ = std::string(at(r, 4, 1));
  if (!open(2, "TRNMTR_NM") || !leaves(3, X::kTransmitterName, r) || !close(2, "TRNMTR_NM")) return false;
  if (!open(2, "TRNMTR_ADDR") || !leaves(3, X::kTransmitterAddress, r) || !close(2, "TRNMTR_ADDR")) return false;
  const X::Leaf& n = X::kTransmitterContactName;
  const X::Leaf& e = X::kTransmitterEmail;
  if (!open(2, "CNTC") || !leaf(3, n.name, at(r, n.first, n.count), true) ||
      !phone(3, at(r, X::kTransmitterPhone, 10)) || !leaf(3, e.name, at(r, e.first, e.count), e.mandatory) ||
      !close(2, "CNTC") || !close(1, "T619"))
    return false;
  // Return is not opened yet: the first slip does that, so no empty Return is written.
  new_return_ = true;
  return true;
}

bool XmlReturnWriter::slip(ConstImage r) {
  if (!seen_transmitter_) {
    problem_ = say(texts::kInterimNoTransmitter, language_);
    return false;
  }
  // The first slip after the transmitter or after a summary opens a new Return; the slips that
  // follow go into the same one until its summary closes it.
  if (new_return_) {
    if (!open(1, "Return") || !open(2, "T4E")) return false;
    new_return_ = false;
    return_open_ = true;
  }
  if (!open(3, "T4ESlip") || !open(4, "RCPNT_NM") || !leaves(5, X::kRecipientName, r)) return false;
  // The initial is written only when it is a letter.
  const std::string_view initial = at(r, X::kRecipientInitial.first, 1);
  if (is_letter(initial[0]) && !leaf(5, X::kRecipientInitial.name, initial, false)) return false;
  if (!close(4, "RCPNT_NM") || !open(4, "RCPNT_ADDR") || !leaves(5, X::kRecipientAddress, r) ||
      !close(4, "RCPNT_ADDR") || !leaves(4, X::kSlipBeforeBn, r))
    return false;
  const std::string_view bn = at(r, X::kSlipBn.first, X::kSlipBn.count);
  // The element is mandatory and leaf refuses a blank, so a recipient without a business number
  // gets this fixed one.
  if (!leaf(4, X::kSlipBn.name, bn.find_first_not_of(' ') == std::string_view::npos ? "000000000RP0000" : bn, true) ||
      !leaves(4, X::kSlipAfterBn, r))
    return false;

  // The group is left out when every amount in it is zero, so no empty T4E_AMT appears.
  bool any_amount = false;
  for (const X::Leaf& l : X::kSlipAmounts) any_amount = any_amount || !all_zero(at(r, l.first, l.count));
  if (any_amount) {
    if (!open(4, "T4E_AMT")) return false;
    for (const X::Leaf& l : X::kSlipAmounts)
      if (!amount(5, l.name, at(r, l.first, l.count))) return false;
    if (!close(4, "T4E_AMT")) return false;
  }
  // The note pairs by box number; when several carry one number, the last counts.
  std::string_view other[X::kOtherInformation.size()];
  bool any_other = false;
  for (int k = 0; k < X::kNotePairs; ++k) {
    // The first pair has its code at 262 and its amount at 264 to 272; the sixth has them at 317
    // and 319 to 327, just ahead of the tuition amount at 328.
    const std::uint16_t first = static_cast<std::uint16_t>(X::kFirstNoteCode + X::kNoteStride * k);
    const std::string_view digits = at(r, first + 2, 9);
    const std::string_view code = at(r, first, 2);
    if (all_zero(digits) || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9') continue;
    // The code "18" gives 18, the first entry of the table. A number that is not in the table
    // matches nothing, and its amount is left out.
    const int box = (code[0] - '0') * 10 + (code[1] - '0');
    for (std::size_t i = 0; i < X::kOtherInformation.size(); ++i)
      if (X::kOtherInformation[i].box == box) {
        other[i] = digits;
        any_other = true;
      }
  }
  if (any_other) {
    if (!open(4, "OTH_INFO")) return false;
    // Written in the order of the table, whatever order the pairs had in the record.
    for (std::size_t i = 0; i < X::kOtherInformation.size(); ++i)
      if (!other[i].empty() && !amount(5, X::kOtherInformation[i].name, other[i])) return false;
    if (!close(4, "OTH_INFO")) return false;
  }
  return close(3, "T4ESlip");
}

// Writes a payer's totals and closes the Return its slips opened. A summary with no slip before it
// is refused, as there is nothing open to close.
bool XmlReturnWriter::summary(ConstImage r) {
  if (!return_open_) {
    problem_ = say(texts::kInterimSummaryAlone, language_);
    return false;
  }
  const X::Leaf& n = X::kPayerContactName;
  if (!open(3, "T4ESummary") || !open(4, "PAYR_NM") || !leaves(5, X::kPayerName, r) || !close(4, "PAYR_NM") ||
      !open(4, "PAYR_ADDR") || !leaves(5, X::kPayerAddress, r) || !close(4, "PAYR_ADDR") || !open(4, "CNTC") ||
      !leaf(5, n.name, at(r, n.first, n.count), true) || !phone(5, at(r, X::kPayerPhone, 10)) || !close(4, "CNTC") ||
      !leaves(4, X::kSummaryCounts, r))
    return false;
  // A payer without a business number gets the same stand-by value as a recipient.
  const std::string_view bn = at(r, X::kSummaryBn.first, X::kSummaryBn.count);
  if (!leaf(4, X::kSummaryBn.name, bn.find_first_not_of(' ') == std::string_view::npos ? "000000000RP0000" : bn,
            true) ||
      !leaf(4, "rpt_tcd", report_type_, true))
    return false;
  bool any = false;
  for (const X::Leaf& l : X::kSummaryAmounts) any = any || !all_zero(at(r, l.first, l.count));
  if (any) {
    if (!open(4, "T4E_TAMT")) return false;
    for (const X::Leaf& l : X::kSummaryAmounts)
      if (!amount(5, l.name, at(r, l.first, l.count))) return false;
    if (!close(4, "T4E_TAMT")) return false;
  }
  // Innermost first. The two flags then let the next slip open another Return, so one submission
  // can hold several payers.
  if (!close(3, "T4ESummary") || !close(2, "T4E") || !close(1, "Return")) return false;
  return_open_ = false;
  new_return_ = true;
  return true;
}

// To be called once, after the last record; it adds the end tag of the root element, which still
// has to be flushed from the sink.
bool XmlReturnWriter::Finish() {
  // Drops the view of the last record, which the caller may reuse.
  current_ = {};
  if (!seen_transmitter_) {
    problem_ = say(texts::kInterimNoTransmitter, language_);
    return false;
  }
  // Slips without their summary leave Return and T4E open, and closing the root now would give a
  // malformed document.
  if (return_open_) {
    problem_ = say(texts::kInterimEndsInside, language_);
    return false;
  }
  return put("</Submission>");
}

// The random number of the file name serves as the submission reference too. It must have eight
// digits, or RevCanMakeT4EXML refuses the request.
XmlRequest XmlRequest::for_run(std::string path, std::int32_t random_number) {
  return {std::move(path), std::to_string(random_number), dictionary::globals().language.load()};
}

XmlRequest XmlRequest::from_globals(std::int32_t random_number) {
  const dictionary::ProgramGlobals& g = dictionary::globals();
  return {g.xml_file_name.get(), std::to_string(random_number), g.language.load()};
}

XmlOutcome RevCanMakeT4EXML(const XmlRequest& request, FilingProgress& progress) {
  XmlOutcome out;
  platform::PendingFile file;
  // The one way out on failure or cancel: it abandons the temporary file and removes any return of
  // that name. The slips counted so far stay in the outcome, while lines and bytes are still 0.
  auto fail = [&](FilingStatus status, std::string reason) {
    out.result = {status, std::move(reason), {}};
    file.abandon();
    remove_file(request.path);
    return out;
  };
  const std::uint8_t lang = request.language;
  if (request.path.empty()) return fail(FilingStatus::failed, say(texts::kXmlNoName, lang));
  if (request.submission_reference.size() != 8 ||
      request.submission_reference.find_first_not_of("0123456789") != std::string::npos)
    return fail(FilingStatus::refused, say(texts::kXmlReference, lang));

  dictionary::ProgramGlobals& g = dictionary::globals();
  if (g.rct_data_file_name.get().empty()) g.rct_data_file_name.set(kInterimReturnName);
  dictionary::DictionaryFile& interim = dictionary::thread_dictionary().file(RecordType::RctDataT4E);

  // Each run replaces the return of the same name. It is written owner-only
  // under a temporary name and renamed once whole: a run that stops or is
  // killed never leaves a return cut short under its name.
  if (remove_file(request.path)) return fail(FilingStatus::failed, say(texts::kOldFileStays, lang, {request.path}));
  if (file.create(request.path)) return fail(FilingStatus::failed, say(texts::kCannotCreate, lang, {request.path}));

  {
    // The block ends the use of both files before the commit below, which needs the driver to be
    // done with the temporary file.
    FileUse interim_use(interim, kReadOnlyDenyWrite);
    FileLineSink sink(file.temp_path());
    if (!interim_use.opened()) return fail(FilingStatus::failed, say(texts::kCannotOpenFile, lang, {kInterimReturnName}));
    if (!sink.open()) return fail(FilingStatus::failed, say(texts::kCannotOpenFile, lang, {request.path}));
    runtime::FileControlBlock& fcb = interim.File();
    runtime::file_send(fcb, "QUICKSCAN=on");
    runtime::file_send(fcb, "FILEBUFFERS=256");
    // A negative count would become a huge total once unsigned.
    const std::int32_t records = std::max<std::int32_t>(runtime::file_records(fcb), 0);
    const std::uint64_t total = static_cast<std::uint64_t>(records);
    XmlReturnWriter writer(sink, request.submission_reference, lang);
    runtime::file_set(fcb);
    std::uint64_t done = 0;
    if (!progress.Advance(0, total)) {
      // Closed before fail, here and below, so that the temporary file is no longer open in the
      // driver when it is abandoned.
      sink.close();
      return fail(FilingStatus::cancelled, say(texts::kXmlCancelled, lang));
    }
    int rc = 0;
    while ((rc = interim.TryNext()) == 0) {
      if (!writer.Record(interim.Record())) {
        sink.close();
        return fail(FilingStatus::failed, say(texts::kNoXmlLeft, lang, {writer.problem()}));
      }
      if (at(interim.Record(), 1, 3) == "190") ++out.slips;
      // The count may pass the total if the file holds more records than it first reported, so the
      // progress is capped at the total.
      ++done;
      // The progress is asked every 64 records: often enough for the window.
      if ((done & 63) == 0 && !progress.Advance(std::min(done, total), total)) {
        sink.close();
        return fail(FilingStatus::cancelled, say(texts::kXmlCancelled, lang));
      }
    }
    // The loop ends on any code but 0, and only this one means the end of the file. Any other is a
    // failed read, and going on would give a return that lacks its last slips.
    if (rc != runtime::kRecordNotAvailable) {
      sink.close();
      return fail(FilingStatus::failed, say(texts::kNoXmlLeft, lang, {say(texts::kCannotReadFile, lang, {kInterimReturnName})}));
    }
    if (!writer.Finish()) {
      sink.close();
      return fail(FilingStatus::failed, say(texts::kNoXmlLeft, lang, {writer.problem()}));
    }
    // Must follow Finish, whose end tag is still waiting in the block with the lines before it.
    if (!sink.Flush()) {
      sink.close();
      return fail(FilingStatus::failed, say(texts::kNoXmlLeft, lang, {say(texts::kLineNotWritten, lang)}));
    }
    // The last chance to cancel: after this the file gets its final name.
    if (!progress.Advance(total, total)) {
      sink.close();
      return fail(FilingStatus::cancelled, say(texts::kXmlCancelled, lang));
    }
    sink.close();
    out.lines = writer.lines();
    out.bytes = writer.bytes();
  }
  // The driver's close answers 0 even when the last window was lost: the
  // length tells whether every line arrived.
  if (file.commit(out.bytes)) return fail(FilingStatus::failed, say(texts::kNotInFull, lang, {request.path}));
  return out;
}

}  // namespace brenvik::filing
