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
#include "filing/interim_return.h"
#include "filing/interim_text.h"
#include "filing/work_files.h"
#include "filing/xml_elements.h"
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

// The line record: the longest line of the tree, rounded up to 64.
constexpr std::uint32_t kLineRecordLength = static_cast<std::uint32_t>((X::kLongestLine + 63) / 64 * 64);
static_assert(kLineRecordLength >= 250, "never narrower than the program's declared line");
static_assert(kProlog2.size() <= X::kLongestLine && kProlog3.size() <= X::kLongestLine);

inline constexpr std::array kWideLineFields{dictionary::layouts::String("DATAFIELD", 0, kLineRecordLength)};
inline constexpr dictionary::RecordLayout kWideLineLayout{kWideLineFields, {}, {}, kLineRecordLength};
static_assert(dictionary::check_layout(kWideLineLayout));

const dictionary::RecordTypeDecl& wide_line_declaration() {
  static const dictionary::RecordTypeDecl decl = [] {
    dictionary::RecordTypeDecl d = dictionary::record_type(RecordType::OutputXML);
    d.layout = &kWideLineLayout;
    return d;
  }();
  return decl;
}

std::span<const std::uint8_t> wide_line_description() {
  static const std::vector<std::uint8_t> description = dictionary::build_field_description(kWideLineLayout, "XML");
  return description;
}

std::string_view at(ConstImage r, std::uint16_t first, std::uint16_t count) { return span_at(r, first, count); }

bool all_zero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

runtime::Decimal amount_at(ConstImage r, const X::Leaf& l) {
  return amount_of_digits(at(r, l.first, l.count)).value_or(runtime::Decimal{});
}

// The XML return's file through the text driver, one line a record.
class FileLineSink final : public XmlLineSink {
 public:
  explicit FileLineSink(const std::string& path) : instance_(wide_line_declaration(), wide_line_description()) {
    instance_.control_block().driver_entry = dictionary::driver_entry(dictionary::drivers::kText);
    instance_.set_file_name(path);
    file_.Init(instance_.control_block(), instance_.record(), "OutputXML", framework::error_reporter());
    file_.SetUp();
    file_.SetCreate(true);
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
  void close() {
    if (opened_) file_.Close();
    opened_ = false;
  }

  bool Line(std::string_view line) override {
    const std::span<std::uint8_t> r = file_.Record();
    if (line.size() > r.size()) return false;  // the tree's proof says never
    std::memcpy(r.data(), line.data(), line.size());
    std::memset(r.data() + line.size(), ' ', r.size() - line.size());
    return file_.Insert() == 0;
  }

 private:
  dictionary::FileInstance instance_;
  framework::FileAccess file_;
  bool opened_ = false;
};

}  // namespace

std::size_t xml_line_record_length() { return kLineRecordLength; }

XmlReturnWriter::XmlReturnWriter(XmlLineSink& sink, std::string submission_reference)
    : sink_(sink), reference_(std::move(submission_reference)) {}

bool XmlReturnWriter::put(const std::string& line) {
  if (!sink_.Line(line)) {
    if (problem_.empty()) problem_ = "A line of the XML return could not be written.";
    return false;
  }
  ++lines_;
  bytes_ += line.size() + 2;
  return true;
}

bool XmlReturnWriter::open(int level, std::string_view name) { return put(start_tag_line(level, name)); }
bool XmlReturnWriter::close(int level, std::string_view name) { return put(end_tag_line(level, name)); }

bool XmlReturnWriter::leaf(int level, std::string_view name, std::string_view value, bool mandatory,
                           std::string_view where) {
  if (mandatory && value.find_first_not_of(' ') == std::string_view::npos) {
    // An empty element the agency refuses is never written.
    problem_ = std::string(where) + ": the element " + std::string(name) + " is required and its value is blank.";
    return false;
  }
  const std::optional<std::string> line = leaf_line(level, name, value, mandatory);
  return !line || put(*line);
}

bool XmlReturnWriter::Record(ConstImage r) {
  if (r.size() < kInterimRecordLength) {
    problem_ = "The interim return holds a short record.";
    return false;
  }
  const std::string_view type = at(r, 1, 3);
  if (type == "915") return transmitter(r);
  if (type == "190") return slip(r);
  if (type == "391") return summary(r);
  return true;
}

bool XmlReturnWriter::transmitter(ConstImage r) {
  if (seen_transmitter_) {
    problem_ = "The interim return holds a second transmitter record.";
    return false;
  }
  seen_transmitter_ = true;
  if (!put(std::string(kProlog1)) || !put(std::string(kProlog2)) || !put(std::string(kProlog3))) return false;
  const char* where = "Transmitter";
  if (!open(1, "T619") || !leaf(2, "sbmt_ref_id", reference_, true, where)) return false;
  for (const X::Leaf& l : X::kT619)
    if (!leaf(2, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  report_type_ = std::string(at(r, 4, 1));
  if (!open(2, "TRNMTR_NM")) return false;
  for (const X::Leaf& l : X::kTransmitterName)
    if (!leaf(3, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  if (!close(2, "TRNMTR_NM") || !open(2, "TRNMTR_ADDR")) return false;
  for (const X::Leaf& l : X::kTransmitterAddress)
    if (!leaf(3, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  if (!close(2, "TRNMTR_ADDR") || !open(2, "CNTC")) return false;
  const X::Leaf& n = X::kTransmitterContactName;
  const std::string_view phone = at(r, X::kTransmitterPhone, 10);
  if (all_zero(phone) || phone.find(' ') != std::string_view::npos) {
    problem_ = "Transmitter: the element cntc_phn_nbr is required and the telephone number is missing.";
    return false;
  }
  if (!leaf(3, n.name, at(r, n.first, n.count), true, where) ||
      !leaf(3, "cntc_area_cd", phone.substr(0, 3), true, where) ||
      !leaf(3, "cntc_phn_nbr", std::string(phone.substr(3, 3)) + "-" + std::string(phone.substr(6, 4)), true, where))
    return false;
  const X::Leaf& e = X::kTransmitterEmail;
  if (!leaf(3, e.name, at(r, e.first, e.count), e.mandatory, where)) return false;
  if (!close(2, "CNTC") || !close(1, "T619")) return false;
  new_return_ = true;
  return true;
}

bool XmlReturnWriter::slip(ConstImage r) {
  if (!seen_transmitter_) {
    problem_ = "The interim return does not begin with its transmitter record.";
    return false;
  }
  if (new_return_) {
    if (!open(1, "Return") || !open(2, "T4E")) return false;
    new_return_ = false;
    return_open_ = true;
  }
  const std::string where = "Slip of " + std::string(at(r, 4, 20));
  if (!open(3, "T4ESlip") || !open(4, "RCPNT_NM")) return false;
  for (const X::Leaf& l : X::kRecipientName)
    if (!leaf(5, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  // The initial is written only when it is a letter.
  const std::string_view initial = at(r, X::kRecipientInitial.first, 1);
  if (is_letter(initial[0]) && !leaf(5, X::kRecipientInitial.name, initial, false, where)) return false;
  if (!close(4, "RCPNT_NM") || !open(4, "RCPNT_ADDR")) return false;
  for (const X::Leaf& l : X::kRecipientAddress)
    if (!leaf(5, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  if (!close(4, "RCPNT_ADDR")) return false;
  for (const X::Leaf& l : X::kSlipBeforeBn)
    if (!leaf(4, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  const std::string_view bn = at(r, X::kSlipBn.first, X::kSlipBn.count);
  if (!leaf(4, X::kSlipBn.name, bn.find_first_not_of(' ') == std::string_view::npos ? "000000000RP0000" : bn, true,
            where))
    return false;
  for (const X::Leaf& l : X::kSlipAfterBn)
    if (!leaf(4, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;

  bool any_amount = false;
  for (const X::Leaf& l : X::kSlipAmounts) any_amount = any_amount || !amount_at(r, l).is_zero();
  if (any_amount) {
    if (!open(4, "T4E_AMT")) return false;
    for (const X::Leaf& l : X::kSlipAmounts) {
      const std::optional<std::string> line = amount_line(5, l.name, amount_at(r, l), l.mandatory);
      if (line && !put(*line)) return false;
    }
    if (!close(4, "T4E_AMT")) return false;
  }
  // The note pairs by box number; when several carry one number, the last counts.
  runtime::Decimal other[X::kOtherInformation.size()];
  bool any_other = false;
  for (int k = 0; k < X::kNotePairs; ++k) {
    const std::uint16_t first = static_cast<std::uint16_t>(X::kFirstNoteCode + X::kNoteStride * k);
    const std::optional<runtime::Decimal> amount = amount_of_digits(at(r, first + 2, 9));
    if (!amount || amount->is_zero()) continue;
    any_other = true;
    const std::string_view code = at(r, first, 2);
    for (std::size_t i = 0; i < X::kOtherInformation.size(); ++i)
      if (zero_filled(X::kOtherInformation[i].box, 2).value() == code) other[i] = *amount;
  }
  if (any_other) {
    if (!open(4, "OTH_INFO")) return false;
    for (std::size_t i = 0; i < X::kOtherInformation.size(); ++i) {
      const std::optional<std::string> line = amount_line(5, X::kOtherInformation[i].name, other[i], false);
      if (line && !put(*line)) return false;
    }
    if (!close(4, "OTH_INFO")) return false;
  }
  return close(3, "T4ESlip");
}

bool XmlReturnWriter::summary(ConstImage r) {
  if (!return_open_) {
    problem_ = "The interim return holds a summary without slips.";
    return false;
  }
  const std::string where = "Summary of " + std::string(at(r, 19, 30));
  if (!open(3, "T4ESummary") || !open(4, "PAYR_NM")) return false;
  for (const X::Leaf& l : X::kPayerName)
    if (!leaf(5, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  if (!close(4, "PAYR_NM") || !open(4, "PAYR_ADDR")) return false;
  for (const X::Leaf& l : X::kPayerAddress)
    if (!leaf(5, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  if (!close(4, "PAYR_ADDR") || !open(4, "CNTC")) return false;
  const std::string_view phone = at(r, X::kPayerPhone, 10);
  if (all_zero(phone) || phone.find(' ') != std::string_view::npos) {
    problem_ = where + ": the element cntc_phn_nbr is required and the telephone number is missing.";
    return false;
  }
  const X::Leaf& n = X::kPayerContactName;
  if (!leaf(5, n.name, at(r, n.first, n.count), true, where) ||
      !leaf(5, "cntc_area_cd", phone.substr(0, 3), true, where) ||
      !leaf(5, "cntc_phn_nbr", std::string(phone.substr(3, 3)) + "-" + std::string(phone.substr(6, 4)), true, where) ||
      !close(4, "CNTC"))
    return false;
  for (const X::Leaf& l : X::kSummaryCounts)
    if (!leaf(4, l.name, at(r, l.first, l.count), l.mandatory, where)) return false;
  const std::string_view bn = at(r, X::kSummaryBn.first, X::kSummaryBn.count);
  if (!leaf(4, X::kSummaryBn.name, bn.find_first_not_of(' ') == std::string_view::npos ? "000000000RP0000" : bn,
            true, where) ||
      !leaf(4, "rpt_tcd", report_type_, true, where))
    return false;
  bool any = false;
  for (const X::Leaf& l : X::kSummaryAmounts) any = any || !amount_at(r, l).is_zero();
  if (any) {
    if (!open(4, "T4E_TAMT")) return false;
    for (const X::Leaf& l : X::kSummaryAmounts) {
      const std::optional<std::string> line = amount_line(5, l.name, amount_at(r, l), l.mandatory);
      if (line && !put(*line)) return false;
    }
    if (!close(4, "T4E_TAMT")) return false;
  }
  if (!close(3, "T4ESummary") || !close(2, "T4E") || !close(1, "Return")) return false;
  return_open_ = false;
  new_return_ = true;
  return true;
}

bool XmlReturnWriter::Finish() {
  if (!seen_transmitter_) {
    problem_ = "The interim return holds no transmitter record.";
    return false;
  }
  if (return_open_) {
    problem_ = "The interim return ends inside a payer's slips, without its summary.";
    return false;
  }
  return put("</Submission>");
}

XmlRequest XmlRequest::from_globals(std::int32_t random_number) {
  return {dictionary::globals().xml_file_name.get(), std::to_string(random_number)};
}

XmlOutcome RevCanMakeT4EXML(const XmlRequest& request, FilingProgress& progress) {
  XmlOutcome out;
  auto fail = [&](FilingStatus status, std::string reason) {
    out.result = {status, std::move(reason), {}};
    remove_file(request.path);
    return out;
  };
  if (request.path.empty()) return fail(FilingStatus::failed, "The XML return has no file name.");
  if (request.submission_reference.size() != 8 ||
      request.submission_reference.find_first_not_of("0123456789") != std::string::npos)
    return fail(FilingStatus::refused, "The submission reference must be the eight digits of the random number.");

  dictionary::ProgramGlobals& g = dictionary::globals();
  if (g.rct_data_file_name.get().empty()) g.rct_data_file_name.set(kInterimReturnName);
  dictionary::DictionaryFile& interim = dictionary::thread_dictionary().file(RecordType::RctDataT4E);

  // Each run replaces the return of the same name, created owner-only.
  if (remove_file(request.path)) return fail(FilingStatus::failed, "The old XML return " + request.path + " could not be removed.");
  if (create_owner_only(request.path))
    return fail(FilingStatus::failed, "The XML return " + request.path + " could not be created.");

  {
    FileUse interim_use(interim);
    FileLineSink sink(request.path);
    if (!interim_use.opened()) return fail(FilingStatus::failed, "The interim return could not be opened.");
    if (!sink.open()) return fail(FilingStatus::failed, "The XML return " + request.path + " could not be opened.");
    runtime::FileControlBlock& fcb = interim.File();
    runtime::file_send(fcb, "QUICKSCAN=on");
    runtime::file_send(fcb, "FILEBUFFERS=256");
    const std::int32_t records = std::max<std::int32_t>(runtime::file_records(fcb), 0);
    const std::uint64_t total = static_cast<std::uint64_t>(records);
    XmlReturnWriter writer(sink, request.submission_reference);
    runtime::file_set(fcb);
    std::uint64_t done = 0;
    if (!progress.Advance(0, total)) {
      sink.close();
      return fail(FilingStatus::cancelled, "The XML return was cancelled; no file was left.");
    }
    int rc = 0;
    while ((rc = interim.TryNext()) == 0) {
      if (!writer.Record(interim.Record())) {
        sink.close();
        return fail(FilingStatus::failed, writer.problem() + " No XML return was left.");
      }
      if (at(interim.Record(), 1, 3) == "190") ++out.slips;
      ++done;
      // The progress is asked every 64 records: often enough for the window.
      if ((done & 63) == 0 && !progress.Advance(std::min(done, total), total)) {
        sink.close();
        return fail(FilingStatus::cancelled, "The XML return was cancelled; no file was left.");
      }
    }
    if (rc != runtime::kRecordNotAvailable) {
      sink.close();
      return fail(FilingStatus::failed, "The interim return could not be read. No XML return was left.");
    }
    if (!writer.Finish()) {
      sink.close();
      return fail(FilingStatus::failed, writer.problem() + " No XML return was left.");
    }
    if (!progress.Advance(total, total)) {
      sink.close();
      return fail(FilingStatus::cancelled, "The XML return was cancelled; no file was left.");
    }
    sink.close();
    out.lines = writer.lines();
    out.bytes = writer.bytes();
  }
  // The driver's close answers 0 even when the last window was lost.
  std::error_code ec;
  if (std::filesystem::file_size(request.path, ec) != out.bytes || ec)
    return fail(FilingStatus::failed, "The XML return " + request.path + " was not written in full.");
  return out;
}

}  // namespace brenvik::filing
