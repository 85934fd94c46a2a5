/*
 * Fills in the starting values of a new record by field name through a RecordView.
 * prime_new_record picks the values by record type, passing payers, employees and transmitters to
 * a function of their own and handling the small types in place. Fields not named here keep what
 * the buffer holds, so the buffer has to be cleared first or values of an earlier record would
 * stay in the new one.
 */
#include "dictionary/initial_values.h"

#include "dictionary/program_globals.h"

namespace brenvik::dictionary {
namespace {

// Lookup entries of the shipped data that new records start on.
constexpr std::int64_t kLookupBC = 183;
constexpr std::int64_t kLookupCanada = 4;
constexpr std::int64_t kLookupUsa = 1;

void zero(const RecordView& r, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) r.set_zero(n);
}

// Codes such as FILINGMETHOD are one-byte text fields in the payer layout and get the character
// "1", while CONTACTDEFAULT and the certify flags are byte numbers and get the integer 1. The two
// setters are not interchangeable here.
void prime_payer(const RecordView& r) {
  r.set_text("SLIPPROV", "BC");
  r.set_text("SLIPCOUNTRY_CODE", "CAN");
  // The year is copied in when the record is primed; a later change of the global does not reach
  // records already started. With the global at its load value, a new payer gets "2015", which
  // fills the four bytes of YEAR.
  r.set_text("YEAR", globals().current_tax_year.get());
  zero(r, {"NUMBERONFILE"});
  zero(r, {"NUMBERSLIPST4E"});
  zero(r, {"BUSNUMPD7A", "CONTACTPHONE"});
  zero(r, {"REMITTANCE_T4"});
  zero(r, {"LANGUAGEISFRENCH"});
  r.set_text("FILINGMETHOD", "1");
  r.set_text("SUMMARYTYPE", "0");
  r.set_text("T1013_CONSENT", "2");
  r.set_integer("CONTACTDEFAULT", 1);
  zero(r, {"CONTACTPHONEEXTN"});
  r.set_integer("CERTIFYDATE", 1);
  r.set_integer("CERTIFYDEFAULT", 1);
  // The province and country are held twice, as text and as the number of a Lookup entry: "BC"
  // goes with 183 and "CAN" with 4. A change to one default needs the matching change to the
  // other.
  r.set_integer("PDL_SLIPPROV", kLookupBC);
  r.set_integer("PDL_SLIPCOUNTRY", kLookupCanada);
}

// As with the payer, the texts set first and the Lookup numbers set last describe the same
// province and country and have to stay in step.
void prime_employee(const RecordView& r) {
  r.set_text("PROV", "BC");
  r.set_text("COUNTRY_CODE", "CAN");
  zero(r, {"SIN_1"});
  zero(r, {"PRINT_T4E"});
  zero(r, {"LANGUAGEISFRENCH"});
  zero(r, {"T4E_07_REPAYMENTRATE"});
  zero(r, {"T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS",
                    "T4E_18_TAXEXEMPTBENEFITS", "T4E_20_TUITIONTAXABLE", "T4E_21_TUITIONNONTAXABLE",
                    "T4E_22_INCOMETAX", "T4E_23_INCOMETAXQUE", "T4E_24_NONRESIDENTTAX", "T4E_26_OVERPAYMENTREPAID",
                    "T4E_27_REVERSAL_INCOMETAX", "T4E_30_TOTALREPAYMENT", "T4E_33_CONSOLIDATEDREVENUE",
                    "T4E_36_QUEPARENTAL"});
  r.set_integer("PDL_PROV", kLookupBC);
  r.set_integer("PDL_COUNTRY", kLookupCanada);
}

void prime_transmitter(const RecordView& r) {
  zero(r, {"AUTOINC"});
  r.set_text("PROV", "QC");
  r.set_text("TECHSEX", "M");
  zero(r, {"TECHPHONE", "TECHEXTENSION", "TECHFAX", "ACCTGPHONE", "QUEIDENTIFIER"});
  zero(r, {"ACCTGEXTENSION"});
  r.set_text("LANGUAGEISFRENCH", "0");
  zero(r, {"FEDMMNUMBER"});
  r.set_text("FEDDATATYPE", "1");
  r.set_text("FEDTRANSMITTERTYPE", "1");
  zero(r, {"QUENPNUMBER"});
  r.set_text("QUEDATATYPE", "1");
  r.set_text("QUETRANSMITTERTYPE", "1");
  r.set_text("QUERELEVESOURCE", "1");
  for (std::string_view serial :
       {"SERIAL_R1_LASER", "SERIAL_R3_LASER", "SERIAL_R4_LASER", "SERIAL_R24_LASER", "SERIAL_R30_LASER",
        "SERIAL_R31_LASER", "SERIAL_R1_MFILE", "SERIAL_R3_MFILE", "SERIAL_R4_MFILE", "SERIAL_R24_MFILE",
        "SERIAL_R30_MFILE", "SERIAL_R31_MFILE"})
    r.set_zero(serial);
  r.set_integer("PDL_PROV", kLookupBC);
  r.set_integer("PDL_COUNTRY", kLookupUsa);
}

}  // namespace

void prime_new_record(RecordType type, const RecordView& r) {
  switch (type) {
    // Both types go through one function, so a field it names has to exist in the layouts of both.
    case RecordType::Payer:
    case RecordType::Payer2014:
      prime_payer(r);
      break;
    case RecordType::Employee:
    case RecordType::Employee2014:
      prime_employee(r);
      break;
    case RecordType::Transmitter:
      prime_transmitter(r);
      break;
    case RecordType::Users:
      zero(r, {"TAXOFFICE"});
      zero(r, {"CONTACTPHONE", "FIRMPHONE"});
      break;
    case RecordType::Lookup:
      zero(r, {"AUTOINC"});
      break;
    case RecordType::PrintOne45:
      zero(r, {"AUTOINC", "USER", "TAGNUMBER", "PAYERAUTOINC", "RCPTAUTOINC"});
      break;
    case RecordType::TagFile_:
      zero(r, {"PAYERAUTOINC"});
      break;
    default:
      break;
  }
}

}  // namespace brenvik::dictionary
