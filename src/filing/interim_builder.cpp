// BuildInterimReturn: every record of the interim return, built in memory
// from the transmitter, the operator, the tagged payers and their
// recipients, with every reason the agency would refuse it.

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/filing_texts.h"
#include "filing/interim_return.h"
#include "filing/interim_slots.h"
#include "filing/interim_text.h"
#include "filing/return_type.h"
#include "records/business_number.h"
#include "records/job_codes.h"
#include "records/sin_check.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "records/transmitter_record.h"

namespace brenvik::filing {
namespace {

using dictionary::DictionaryFile;
using dictionary::RecordType;
using runtime::Decimal;
namespace X = texts;

// Passed to lookup_code so that an entry belonging to another topic yields no code instead of
// being taken for a country.
constexpr std::int32_t kCountryTopic = dictionary::ProgramGlobals::kPdlCountry;

// Strips spaces at both ends and no other character, so a field of nothing but spaces comes back
// empty; the mandatory-field tests rely on that.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// Used for messages; the amounts that go into the return travel as whole cents instead.
std::string money(const Decimal& d) { return d.rounded(2).to_string(); }

// Two overloads let check_text take either a ready string, as build_payer passes, or a callable,
// as build_slip passes. A std::string picks this one, because a non-template wins over an equally
// good template.
const std::string& name_of(const std::string& who) { return who; }
template <typename F>
std::string name_of(const F& who) {
  return who();
}

// What the builder learns of the records it reads, and the problems it finds.
class Builder {
 public:
  // Keeps references to the request, the progress and the output, so all three must outlive the
  // builder. The language is copied.
  Builder(const InterimRequest& request, FilingProgress& progress, InterimReturn& out)
      : request_(request), progress_(progress), out_(out), d_(dictionary::thread_dictionary()),
        lang_(request.language) {}

  FilingResult run();

 private:
  DictionaryFile& file(RecordType t) { return d_.file(t); }
  Image record(RecordType t) { return file(t).Record(); }

  // Recording a problem does not stop the build: the work goes on so that one run can list many
  // reasons, and run() turns a non-empty list into a refusal.
  void problem(std::string text) { problems_.push_back(std::move(text)); }
  std::string t(const Bilingual& text, std::initializer_list<std::string_view> args = {}) const {
    return say(text, lang_, args);
  }
  // A data type as the forms name it; a code that is none of them, quoted;
  // a blank one, said to be none.
  std::string type_words(std::string_view code) const {
    if (const std::optional<ReturnType> type = return_type_of(code)) {
      switch (*type) {
        case ReturnType::original: return t(X::kTypeOriginal);
        case ReturnType::amended: return t(X::kTypeAmended);
        case ReturnType::cancelled: return t(X::kTypeCancelled);
      }
    }
    const std::string code_itself = trimmed(code);
    if (code_itself.empty()) return t(X::kTypeNone);
    return "\"" + code_itself + "\"";
  }
  // A text copied into the return must be one XML can carry. `who` names
  // the record, built only when there is something to say.
  template <typename Who>
  void check_text(const Who& who, const Bilingual& field, std::string_view text);
  // Returns the abbreviation of a lookup entry, or an empty string when the entry is 0, cannot be
  // fetched or belongs to another topic. Topic 0 accepts an entry of any topic.
  std::string lookup_code(std::int32_t entry, std::int32_t topic);
  std::string country_code(std::int32_t entry, std::string_view stored);

  bool build_transmitter();
  void read_operator();
  bool tagged_payers(std::vector<std::int32_t>& out);
  void build_payer(std::int32_t payer);
  void build_slip(const std::string& payer_name, std::string_view remittance, InterimPayer& block,
                  std::int64_t totals[8]);

  const InterimRequest& request_;
  FilingProgress& progress_;
  InterimReturn& out_;
  dictionary::ThreadDictionary& d_;
  std::uint8_t lang_;
  // Set by build_transmitter from the request or the transmitter record; build_payer and
  // build_slip depend on it, so the transmitter has to be built first.
  ReturnType type_ = ReturnType::original;
  std::vector<std::string> problems_;
  // Kept apart from problems_ because a negative amount gives the refusal its own headline and is
  // listed ahead of the other problems.
  std::vector<std::string> negatives_;
  // Keyed by topic and entry together; it also holds empty results, so an entry that was not found
  // is not fetched again.
  std::unordered_map<std::int64_t, std::string> lookups_;
  // False when the request has no user or the user's record cannot be fetched. That becomes a
  // problem only for a payer whose contact is set to default to the operator.
  bool have_operator_ = false;
  // Set when a scan of recipients ends in an error and not at the end of the file; run() then
  // fails and empties the output, since slips could be missing.
  bool read_failed_ = false;
  std::string operator_contact_;
  Decimal operator_phone_;
};

template <typename Who>
void Builder::check_text(const Who& who, const Bilingual& field, std::string_view text) {
  // The text is only reported here; callers still copy it into the record, and the recorded
  // problem is what keeps the return from being accepted.
  if (const auto bad = unwritable_character(text)) {
    char code[8];
    // The character is shown by its code because it may not be printable: a value of 7 reads 0x07.
    std::snprintf(code, sizeof code, "0x%02X", *bad);
    problem(t(X::kBadCharacter, {name_of(who), say(field, lang_), code}));
  }
}

std::string Builder::lookup_code(std::int32_t entry, std::int32_t topic) {
  if (entry == 0) return {};
  // The topic fills the upper 32 bits and the entry the lower 32: topic 3 with entry 5 gives
  // 12884901893. Casting the entry to unsigned first stops a negative one from spreading sign bits
  // over the topic.
  const std::int64_t k = (static_cast<std::int64_t>(topic) << 32) | static_cast<std::uint32_t>(entry);
  if (auto it = lookups_.find(k); it != lookups_.end()) return it->second;
  DictionaryFile& lookup = file(RecordType::Lookup);
  std::string code;
  // The key value goes into the record buffer before the fetch, which finds the record by what the
  // key fields hold there. The same pattern serves the users and the payers.
  std::memcpy(lookup.Record().data() + slots::loo::kAutoInc.offset, &entry, 4);
  if (lookup.TryFetch(lookup.Key("KEYAUTOINC")) == 0 &&
      (topic == 0 || long_at(lookup.Record(), slots::loo::kTopic) == topic))
    code = std::string(text_at(lookup.Record(), slots::loo::kAbbreviation));
  lookups_.emplace(k, code);
  return code;
}

// The three-letter code of the chosen country entry; a record without one
// keeps its own code only when that is three letters already (a two-letter
// code cut or padded would name another country or none).
std::string Builder::country_code(std::int32_t entry, std::string_view stored) {
  std::string code = lookup_code(entry, kCountryTopic);
  // An abbreviation of any other length is ignored, and the code stored in the record is
  // considered instead.
  if (code.size() == 3) return code;
  while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
  return stored.size() == 3 ? std::string(stored) : std::string();
}

// Returns false in two cases, no transmitter record or an unknown return type, and each records a
// problem first, so run() can take problems_.front(). Faults in single fields are recorded too,
// but the build continues and returns true.
bool Builder::build_transmitter() {
  DictionaryFile& tra = file(RecordType::Transmitter);
  if (records::FetchTransmitter(tra) != 0) {
    problem(t(X::kNeedTransmitter));
    return false;
  }
  const ConstImage tx = tra.Record();
  // A type given in the request overrides the one stored with the transmitter.
  const std::string code = request_.return_type.empty() ? std::string(text_at(tx, slots::tra::kFedDataType))
                                                        : request_.return_type;
  const std::optional<ReturnType> type = return_type_of(code);
  if (!type) {
    problem(t(X::kBadReturnType, {code}));
    return false;
  }
  type_ = *type;

  // A view over the output's own bytes, so each put_text below writes directly into the return.
  const Image r{out_.transmitter};
  namespace R = slots::rct;
  namespace T = slots::tra;
  blank(r);
  put_text(r, R::kType, "915");
  put_text(r, R::kDataType, std::string(1, transmitter_data_type(type_)));
  put_text(r, R::kAlpha, "MM");
  const std::string who = t(X::kTransmitter);
  // Six digits with leading zeros, so 1234 becomes 001234; a number that does not fit yields no
  // value and is reported, never cut.
  if (auto n = zero_filled(long_at(tx, T::kFedMmNumber), 6))
    put_text(r, R::kNumeric, *n);
  else
    problem(t(X::kTooManyDigits,
                    {who, say(X::kTraNumber, lang_), std::to_string(long_at(tx, T::kFedMmNumber)), "6"}));
  const std::string_view ttype = text_at(tx, T::kFedTransmitterType);
  if (ttype.size() == 1 && ttype[0] >= '0' && ttype[0] <= '9')
    put_text(r, R::kTransmitterType, ttype);
  else
    problem(t(X::kChoose, {who, say(X::kTraType, lang_)}));
  // Holds the field label by reference, which lets the loop below recognise the e-mail row by
  // comparing addresses.
  const struct {
    Slot from, to;
    const Bilingual& field;
    bool mandatory;
  } fields[] = {
      {T::kName01, R::kName01, X::kTraName01, true},     {T::kName02, R::kName02, X::kTraName02, false},
      {T::kAddr01, R::kAddr01, X::kTraAddr01, false},    {T::kAddr02, R::kAddr02, X::kTraAddr02, false},
      {T::kCity, R::kCity, X::kTraCity, false},          {T::kTechName, R::kTechName, X::kTraTechName, true},
      {T::kTechEmail, R::kTechEmail, X::kTraTechEmail, true},
  };
  for (const auto& x : fields) {
    const std::string_view v = text_at(tx, x.from);
    // The else matters: a blank e-mail address is reported once, as missing, and not a second time
    // as malformed.
    if (x.mandatory && trimmed(v).empty()) problem(t(X::kFillIn, {who, say(x.field, lang_)}));
    else if (&x.field == &X::kTraTechEmail && !is_email_address(trimmed(v)))
      problem(t(X::kNotAnEmail, {who, say(x.field, lang_), trimmed(v)}));
    check_text(who, x.field, v);
    put_text(r, x.to, v);
  }
  const std::string prov = lookup_code(static_cast<std::int32_t>(long_at(tx, T::kPdlProv)), 0);
  // A province that cannot be looked up is written as ZZ and not reported as a problem.
  put_text(r, R::kProv, prov.empty() ? "ZZ" : prov);
  const std::string country = lookup_code(static_cast<std::int32_t>(long_at(tx, T::kPdlCountry)), kCountryTopic);
  // Unlike payers and recipients, a transmitter without a three-letter country code is taken to be
  // in Canada.
  put_text(r, R::kCountryCode, country.size() == 3 ? country : "CAN");
  check_text(who, X::kTraPostCode, raw_at(tx, T::kPostCode));
  put_text(r, R::kPostCode, squeeze_postal_code(raw_at(tx, T::kPostCode)));
  const Decimal phone = decimal_at(tx, T::kTechPhone);
  if (phone.is_zero())
    problem(t(X::kFillIn, {who, say(X::kTraTechPhone, lang_)}));
  else if (auto p = phone.to_int64(); p && zero_filled(*p, 10))
    put_text(r, R::kTechPhone, *zero_filled(*p, 10));
  else
    problem(t(X::kTooManyDigits, {who, say(X::kTraTechPhone, lang_), phone.to_string(), "10"}));
  const std::string_view french = text_at(tx, T::kLanguageIsFrench);
  put_text(r, R::kLangCode, french == "1" ? "F" : "E");
  return true;
}

void Builder::read_operator() {
  // User 0 means no operator; have_operator_ stays false.
  if (request_.user == 0) return;
  DictionaryFile& users = file(RecordType::Users);
  std::memcpy(users.Record().data() + slots::usr::kAutoInc.offset, &request_.user, 4);
  if (users.TryFetch(users.Key("KEYAUTOINC")) != 0) return;
  have_operator_ = true;
  const ConstImage u = users.Record();
  std::string name = std::string(text_at(u, slots::usr::kContactGivenName));
  const std::string surname = trimmed(text_at(u, slots::usr::kContactSurname));
  // Trimming after the join removes the stray space left when either part is blank, so a given
  // name alone does not end in one.
  name = trimmed(name.empty() ? surname : name + " " + surname);
  // The contact name is held to 22 characters; a longer one is cut without a message.
  if (name.size() > 22) name.resize(22);
  operator_contact_ = name;
  operator_phone_ = decimal_at(u, slots::usr::kContactPhone);
}

// Collects the payers this user tagged for internet filing, in key order. False means the tag file
// could not be opened; no tags at all is a true result with an empty list.
bool Builder::tagged_payers(std::vector<std::int32_t>& out) {
  DictionaryFile& tags = file(RecordType::TagFile_);
  FileUse use(tags);
  if (!use.opened()) return false;
  runtime::FileControlBlock& fcb = tags.File();
  runtime::file_send(fcb, "QUICKSCAN=on");
  // Clearing comes before the user and job are set: the other key fields then hold their lowest
  // values, and the scan starts at the first tag of that user and job.
  runtime::file_clear(fcb, runtime::kClearLowest);
  const Image t = tags.Record();
  const std::int32_t user = request_.user;
  const std::int16_t job = records::job::kInternetFile;
  std::memcpy(t.data() + slots::tf::kUsr.offset, &user, 4);
  std::memcpy(t.data() + slots::tf::kTbl.offset, &job, 2);
  runtime::file_set_key_key(fcb, tags.Key("PAYERKEY"));
  while (tags.TryNext() == 0) {
    std::int16_t tbl = 0;
    std::memcpy(&tbl, t.data() + slots::tf::kTbl.offset, 2);
    // The scan runs past the wanted range, so the first record of another user or job ends it.
    // This relies on PAYERKEY keeping the tags of one user and job together.
    if (long_at(t, slots::tf::kUsr) != user || tbl != job) break;
    out.push_back(static_cast<std::int32_t>(long_at(t, slots::tf::kPtr)));
  }
  return true;
}

// One 190 record into the payer's block.
void Builder::build_slip(const std::string& payer_name, std::string_view remittance, InterimPayer& block,
                         std::int64_t totals[8]) {
  namespace E = slots::emp;
  namespace S = slots::slip;
  // The recipient is the one build_payer's loop has just read into the employee buffer; nothing is
  // fetched for it here.
  const ConstImage e = file(RecordType::Employee).Record();
  const std::int64_t sin = long_at(e, E::kSin);
  // A callable, so the name is put together only when there is a problem to report. A recipient
  // with a given name reads "Surname, Given", one without reads just "Surname".
  const auto who = [&] {
    const std::string surname = trimmed(text_at(e, E::kSurname));
    const std::string given = trimmed(text_at(e, E::kGiven));
    return t(X::kRecipient, {payer_name, surname + (given.empty() ? "" : ", " + given), std::to_string(sin)});
  };

  block.slips.resize(block.slips.size() + kInterimRecordLength);
  // Taken after the resize, because growing the vector may move its bytes and leave an earlier
  // view dangling.
  const Image r{block.slips.data() + block.slips.size() - kInterimRecordLength, kInterimRecordLength};
  blank(r);
  put_text(r, S::kType, "190");
  if (text_at(e, E::kSurname).find_first_not_of(' ') == std::string_view::npos)
    problem(t(X::kFillIn, {who(), say(X::kEmpSurname, lang_)}));
  const struct {
    Slot from, to;
    const Bilingual& field;
  } fields[] = {
      {E::kSurname, S::kSurname, X::kEmpSurname}, {E::kGiven, S::kGiven, X::kEmpGiven},
      {E::kInitial, S::kInitial, X::kEmpInitial}, {E::kAddr01, S::kAddr01, X::kEmpAddr01},
      {E::kAddr02, S::kAddr02, X::kEmpAddr02},    {E::kCity, S::kCity, X::kEmpCity},
      {E::kProv, S::kProv, X::kEmpProv},          {E::kUserId, S::kUserId, X::kEmpUserId},
  };
  for (const auto& x : fields) {
    const std::string_view v = text_at(e, x.from);
    check_text(who, x.field, v);
    put_text(r, x.to, v);
  }
  const std::string country =
      country_code(static_cast<std::int32_t>(long_at(e, E::kPdlCountry)), raw_at(e, E::kCountryCode));
  put_text(r, S::kCountryCode, country);
  check_text(who, X::kEmpPostCode, raw_at(e, E::kPCode));
  // Only a Canadian postal code is squeezed; a foreign one, or one whose country is unknown, is
  // copied as stored.
  put_text(r, S::kPCode, country == "CAN" ? squeeze_postal_code(raw_at(e, E::kPCode)) : raw_at(e, E::kPCode));
  if (auto s = zero_filled(sin, 9))
    put_text(r, S::kSin, *s);
  else
    problem(t(X::kNotDigits, {who(), say(X::kEmpSin, lang_), "9"}));
  put_text(r, S::kRemittance, remittance);
  put_text(r, S::kReportCode, std::string(1, slip_report_code(type_)));
  put_text(r, S::kBox07, *zero_filled(byte_at(e, E::kBox07), 3));
  put_text(r, S::kAmendmentCode, "00");

  // Every box, in the order of the slip; a negative amount is listed, never filed.
  const struct {
    int box;
    Slot from;
  } boxes[] = {{14, E::kBox14}, {15, E::kBox15}, {17, E::kBox17}, {18, E::kBox18}, {20, E::kBox20},
               {21, E::kBox21}, {22, E::kBox22}, {23, E::kBox23}, {24, E::kBox24}, {26, E::kBox26},
               {27, E::kBox27}, {30, E::kBox30}, {33, E::kBox33}, {36, E::kBox36}};
  // Indexed directly by box number, hence 37 places for boxes up to 36. Places with no box stay
  // zero.
  std::int64_t cents[37] = {};
  bool negative = false;
  for (const auto& b : boxes) {
    const Decimal v = decimal_at(e, b.from);
    if (v.is_negative()) {
      negatives_.push_back(t(X::kNegativeBox, {who(), std::to_string(b.box), money(v)}));
      negative = true;
      // Goes on to the next box so that each negative amount of the slip is listed, not just the
      // first.
      continue;
    }
    cents[b.box] = v.to_cents().value_or(0);
  }
  // Leaving here also keeps the slip out of the totals. Its record stays in the block with its
  // amounts unwritten, and run() refuses the return because negatives_ is not empty.
  if (negative) return;  // listed; the run is refused
  const struct {
    int box;
    Slot to;
  } amounts[] = {{14, S::kBox14}, {15, S::kBox15}, {17, S::kBox17}, {22, S::kBox22},
                 {23, S::kBox23}, {20, S::kBox20}, {21, S::kBox21}};
  // Amounts are whole cents in nine digits without a decimal point: 1234.56 is written 000123456.
  for (const auto& a : amounts) put_text(r, a.to, *zero_filled(cents[a.box], 9));
  // The other information: the first six of these boxes above zero.
  int pair = 0;
  // Pairs are filled without gaps: with boxes 18 and 26 above zero and the rest zero, pair 0
  // carries 18 and pair 1 carries 26. The position advances only when a box is written.
  for (int box : {18, 24, 26, 27, 30, 33, 36}) {
    if (cents[box] <= 0 || pair >= S::kNotePairs) continue;
    const std::uint32_t shift = S::kNotePairStride * static_cast<std::uint32_t>(pair);
    put_text(r, Slot{S::kNoteCode01.offset + shift, 2, 0}, *zero_filled(box, 2));
    put_text(r, Slot{S::kNoteAmt01.offset + shift, 9, 0}, *zero_filled(cents[box], 9));
    ++pair;
  }
  // Unused pairs must hold zeros, since the record was blanked with no digits in them.
  for (; pair < S::kNotePairs; ++pair) {
    const std::uint32_t shift = S::kNotePairStride * static_cast<std::uint32_t>(pair);
    put_text(r, Slot{S::kNoteCode01.offset + shift, 2, 0}, "00");
    put_text(r, Slot{S::kNoteAmt01.offset + shift, 9, 0}, "000000000");
  }
  // This order is shared with the sums table in build_payer, where index 0 is box 14 and index 3
  // is box 20; a change to one needs the same change to the other. Box 24 is totalled here
  // although the slip carries it among the other information.
  const int summed[8] = {14, 15, 17, 20, 21, 22, 23, 24};
  for (int i = 0; i < 8; ++i) totals[i] += cents[summed[i]];
}

// Adds one payer with its slips to the return, or notes why it was left out. A payer that is gone,
// of another year, of another type or without slips is skipped, which by itself does not refuse
// the return.
void Builder::build_payer(std::int32_t payer_number) {
  namespace P = slots::pyr;
  namespace M = slots::sums;
  DictionaryFile& payer = file(RecordType::Payer);
  std::memcpy(payer.Record().data() + P::kAutoInc.offset, &payer_number, 4);
  if (payer.TryFetch(payer.Key("KEYAUTOINC")) != 0) {
    out_.skipped.push_back(t(X::kSkippedGone, {std::to_string(payer_number)}));
    return;
  }
  const ConstImage p = payer.Record();
  const std::string name = t(X::kPayer, {trimmed(text_at(p, P::kSlipName01)), trimmed(text_at(p, P::kUserId))});
  if (text_at(p, P::kYear) != request_.tax_year) {
    out_.skipped.push_back(t(X::kSkippedYear, {name, trimmed(text_at(p, P::kYear)), request_.tax_year}));
    return;
  }
  const std::string data_type(text_at(p, P::kDataOrgAmCxl));
  // The enumerator's value is itself the one-character code stored with the payer, so the two are
  // compared as text.
  if (data_type != std::string(1, static_cast<char>(type_))) {
    const std::string filed = type_words(std::string(1, static_cast<char>(type_)));
    out_.skipped.push_back(t(X::kSkippedType, {name, type_words(data_type), filed}));
    return;
  }

  // Built aside and moved into the output at the end, so a payer that turns out to have no slips
  // leaves no block behind.
  InterimPayer block;
  block.payer = payer_number;
  block.name = std::string(text_at(p, P::kSlipName01));
  const Image s{block.summary};
  blank(s);
  put_text(s, M::kType, "391");
  const std::optional<std::string> remittance = remittance_text(decimal_at(p, P::kBusNum));
  if (remittance) {
    put_text(s, M::kRemittance, *remittance);
    // The agency refuses a return whose business number fails its check
    // (0 among them: no number is no business number).
    const std::int64_t bn = records::business_number_of(decimal_at(p, P::kBusNum));
    if (records::check_sin_bn(bn) != records::SinVerdict::valid)
      problem(t(X::kFailsCheck, {name, say(X::kPyrBusNum, lang_), remittance->substr(0, 9)}));
  } else {
    problem(t(X::kNotDigits, {name, say(X::kPyrBusNum, lang_), "13"}));
  }
  const struct {
    Slot from, to;
    const Bilingual& field;
    bool mandatory;
  } fields[] = {
      {P::kSlipName01, M::kSlipName01, X::kPyrName01, true}, {P::kSlipName02, M::kSlipName02, X::kPyrName02, false},
      {P::kFilerName03, M::kFilerName03, X::kPyrName03, false}, {P::kSlipAddr01, M::kSlipAddr01, X::kPyrAddr01, false},
      {P::kSlipAddr02, M::kSlipAddr02, X::kPyrAddr02, false}, {P::kSlipCity, M::kSlipCity, X::kPyrCity, false},
      {P::kSlipProv, M::kSlipProv, X::kPyrProv, false},
  };
  for (const auto& x : fields) {
    const std::string_view v = text_at(p, x.from);
    if (x.mandatory && trimmed(v).empty()) problem(t(X::kFillIn, {name, say(x.field, lang_)}));
    check_text(name, x.field, v);
    put_text(s, x.to, v);
  }
  put_text(s, M::kSlipCountryCode,
           country_code(static_cast<std::int32_t>(long_at(p, P::kPdlSlipCountry)), raw_at(p, P::kSlipCountryCode)));
  check_text(name, X::kPyrPostCode, raw_at(p, P::kSlipPCode));
  put_text(s, M::kSlipPCode, squeeze_postal_code(raw_at(p, P::kSlipPCode)));

  std::string contact;
  Decimal phone;
  // Follows the source of the phone number, so that a message names the payer's field or the
  // operator's, whichever has to be corrected.
  const Bilingual* phone_field = &X::kPyrContactPhone;
  if (byte_at(p, P::kContactDefault) != 0) {
    if (!have_operator_) {
      problem(t(X::kNoOperator, {name}));
    } else {
      contact = operator_contact_;
      phone = operator_phone_;
      if (contact.empty()) problem(t(X::kFillIn, {name, say(X::kUsrContactName, lang_)}));
      phone_field = &X::kUsrContactPhone;
    }
  } else {
    contact = trimmed(text_at(p, P::kContactName));
    if (contact.empty()) problem(t(X::kFillIn, {name, say(X::kPyrContactName, lang_)}));
    phone = decimal_at(p, P::kContactPhone);
  }
  check_text(name, X::kPyrContactName, contact);
  put_text(s, M::kAcctgName, contact);
  // Passed over when an operator was needed and none was found: that is already reported, and a
  // missing phone would be a second message for the same cause.
  if (byte_at(p, P::kContactDefault) == 0 || have_operator_) {
    if (phone.is_zero())
      problem(t(X::kFillIn, {name, say(*phone_field, lang_)}));
    else if (auto digits = phone.to_int64() ? zero_filled(*phone.to_int64(), 10) : std::nullopt)
      put_text(s, M::kAcctgPhone, *digits);
    else
      problem(t(X::kTooManyDigits, {name, say(*phone_field, lang_), phone.to_string(), "10"}));
  }
  put_text(s, M::kYear, text_at(p, P::kYear));
  put_text(s, M::kReportCode, "0");
  // The fillers take zeros across their full length, where the blanked record would not have them.
  put_text(s, M::kFiller01, std::string(M::kFiller01.length, '0'));
  put_text(s, M::kFiller02, std::string(M::kFiller02.length, '0'));
  put_text(s, M::kFiller03, std::string(M::kFiller03.length, '0'));

  // The recipients of the payer, in number order.
  namespace E = slots::emp;
  DictionaryFile& employees = file(RecordType::Employee);
  runtime::FileControlBlock& fcb = employees.File();
  const Image e = employees.Record();
  const std::int32_t zero = 0;
  std::memcpy(e.data() + E::kPayerAutoInc.offset, &payer_number, 4);
  // With the payer set and the recipient number at zero, the scan starts ahead of the payer's
  // first recipient.
  std::memcpy(e.data() + E::kAutoInc.offset, &zero, 4);
  runtime::file_set_key_key(fcb, employees.Key("KEYPAYER"));
  std::int64_t totals[8] = {};
  // Spaces stand in for a missing number so that the slips are still built and their own problems
  // come out in the same run.
  const std::string remittance_digits = remittance.value_or(std::string(15, ' '));
  int rc = 0;
  // Keeps the last code for the check after the loop: 0 means the next payer's recipient was
  // reached. Country lookups inside build_slip use the lookup file's own buffer and so do not
  // disturb this scan.
  while ((rc = employees.TryNext()) == 0 && long_at(e, E::kPayerAutoInc) == payer_number) {
    // A recipient not marked for printing gets no slip and adds nothing to the count or the
    // totals.
    if (byte_at(e, E::kPrintT4E) == 0) continue;
    build_slip(name, remittance_digits, block, totals);
  }
  // Running off the end of the file is a normal finish; any other code is a failed read.
  if (rc != 0 && rc != runtime::kRecordNotAvailable) read_failed_ = true;
  const std::uint64_t count = block.slip_count();
  if (count == 0) {
    out_.skipped.push_back(t(X::kSkippedNoSlip, {name}));
    return;
  }
  // The count is known only after the scan, so it is written here, in seven digits: 12 slips give
  // 0000012.
  if (auto n = zero_filled(static_cast<std::int64_t>(count), 7))
    put_text(s, M::kNumberSlips, *n);
  else
    problem(t(X::kTooManySlips, {name, std::to_string(count)}));
  const struct {
    int index;
    Slot to;
    const char* box;
  } sums[] = {{0, M::kBox14, "14"}, {1, M::kBox15, "15"}, {2, M::kBox17, "17"}, {3, M::kBox20, "20"},
              {4, M::kBox21, "21"}, {5, M::kBox22, "22"}, {6, M::kBox23, "23"}, {7, M::kBox24, "24"}};
  // The loop variable hides the member function t, which is why the message below is reached
  // through this.
  for (const auto& t : sums) {
    // Totals are cents in thirteen digits, four more than a slip amount has.
    if (auto digits = zero_filled(totals[t.index], 13))
      put_text(s, t.to, *digits);
    else
      problem(this->t(X::kTotalTooWide, {name, t.box}));
  }
  put_text(s, M::kPayerUserId, text_at(p, P::kUserId));
  put_text(s, M::kDiskNumber, "001");
  out_.payers.push_back(std::move(block));
}

// The order is fixed: open the files, build the transmitter for the return type, read the
// operator, go through the payers, then write the payer count. Cancelling or a failed read empties
// the output, while a refusal leaves what was built in it.
FilingResult Builder::run() {
  out_ = InterimReturn{};
  FileUse transmitter(file(RecordType::Transmitter));
  FileUse users(file(RecordType::Users));
  FileUse lookup(file(RecordType::Lookup));
  FileUse payers(file(RecordType::Payer));
  FileUse employees(file(RecordType::Employee));
  // These files must be open before the first record is read; one that will not open is a failure
  // of the run, not a refusal of the data.
  for (const auto* u : {&transmitter, &users, &lookup, &payers, &employees})
    if (!u->opened()) return FilingResult::failure(t(X::kCannotOpen));
  runtime::file_send(file(RecordType::Employee).File(), "QUICKSCAN=on");

  if (!build_transmitter()) return FilingResult::refusal(problems_.front(), problems_);
  read_operator();

  std::vector<std::int32_t> list;
  if (request_.payers) {
    // A list in the request replaces the tags, even when it is empty; the tag file is then not
    // touched.
    list = *request_.payers;
  } else if (!tagged_payers(list)) {
    return FilingResult::failure(t(X::kCannotRead));
  }
  const std::uint64_t total = list.size();
  for (std::uint64_t i = 0; i < total; ++i) {
    // Asked before each payer, so a cancel takes effect between payers and never in the middle of
    // one.
    if (!progress_.Advance(i, total)) {
      out_ = InterimReturn{};
      return {FilingStatus::cancelled, t(X::kCancelled), {}};
    }
    build_payer(list[i]);
  }
  // Reports completion and gives a last chance to cancel; with an empty list it is the sole call.
  if (!progress_.Advance(total, total)) {
    out_ = InterimReturn{};
    return {FilingStatus::cancelled, t(X::kCancelled), {}};
  }

  if (read_failed_) {
    out_ = InterimReturn{};
    return FilingResult::failure(t(X::kCannotRead));
  }
  // Counts the payers actually kept, not those listed: five listed with two skipped gives 000003.
  if (auto n = zero_filled(static_cast<std::int64_t>(out_.payers.size()), 6))
    put_text(Image{out_.transmitter}, slots::rct::kSummaryCount, *n);
  else
    problem(t(X::kTooManyPayers, {std::to_string(out_.payers.size())}));

  if (!negatives_.empty()) {
    std::vector<std::string> details = negatives_;
    // Other problems follow the negative amounts, so two negatives and one missing field make
    // three details.
    details.insert(details.end(), problems_.begin(), problems_.end());
    return FilingResult::refusal(t(X::kNegativeAmounts), std::move(details));
  }
  if (!problems_.empty()) {
    std::string reason =
        problems_.size() == 1 ? problems_.front() : t(X::kFieldsToCorrect, {std::to_string(problems_.size())});
    return FilingResult::refusal(std::move(reason), problems_);
  }
  return {};
}

}  // namespace

std::uint64_t InterimReturn::slip_count() const {
  std::uint64_t n = 0;
  for (const InterimPayer& p : payers) n += p.slip_count();
  return n;
}

// Takes the user, tax year and language from the program's globals. The return type and payer list
// keep their defaults, to be set by the caller where needed.
InterimRequest InterimRequest::from_globals() {
  const dictionary::ProgramGlobals& g = dictionary::globals();
  InterimRequest r;
  r.user = g.user.load();
  r.tax_year = g.current_tax_year.get();
  r.language = g.language.load();
  return r;
}

// Each call makes a new builder, so no problems, cached lookups or return type carry over from an
// earlier run.
FilingResult BuildInterimReturn(const InterimRequest& request, FilingProgress& progress, InterimReturn& out) {
  Builder builder(request, progress, out);
  return builder.run();
}

}  // namespace brenvik::filing
