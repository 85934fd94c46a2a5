// The transmittal page of a filing run: which file to upload, from where,
// and how.

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/filing_reports.h"
#include "filing/interim_text.h"
#include "filing/report_transmitter.h"
#include "platform/path_text.h"

namespace brenvik::filing {
namespace {

namespace rp = runtime::report;

constexpr int kWidth = 8000;
constexpr int kRow = 260;
constexpr int kLabelX = 400;
constexpr int kValueX = 3000;

// One printed line of the page. The position in kRows gives the control its name, "row 0" onwards,
// and FillHeading finds it again by that name.
struct Row {
  const char* english;
  const char* french;
  // 1 to 5 pick the case in the value control the constructor adds; with 0 the label takes the
  // full width instead.
  int value;  // 0: no value; else which (see value_of)
  bool heading;
};
// clang-format off
constexpr Row kRows[] = {
    {"Internet Data File", "Fichier Internet de donn\xE9" "es", 0, true},
    {"File name", "Nom de fichier", 1, false},
    {"Location", "Emplacement", 2, false},
    {"Type of return", "Genre de d\xE9" "claration", 3, false},
    {"Transmitter number", "Le num\xE9ro du transmetteur", 4, false},
    {"Transmitter name", "Le nom du transmetteur", 5, false},
    {"Internet Instructions", "Consignes - Remise via l'internet", 0, true},
    {"Run menu item Internet | Internet Gateways", "Ex\xE9" "cuter le choix du menu Internet | Passerelles Internet", 0, false},
    {"Click on Federal", "Cliquer sur F\xE9" "d\xE9ral", 0, false},
    {"Follow the instructions you find there", "Suivre les consignes que vous y trouverez", 0, false},
    {"You will require the following:", "Vous aurez besoin des renseignements suivants :", 0, false},
    {"Your business number", "Votre num\xE9ro d'entreprise", 0, false},
    {"Your web access code", "Votre code d'acc\xE8s Web", 0, false},
    {"The web access code is mailed to you by Canada Revenue Agency.",
     "Le code d'acc\xE8s Internet vous est envoy\xE9 par l'Agence du revenu du Canada.", 0, false},
    {"You should make copies of all documents and the XML file",
     "Vous devrez faire des copies de tous vos documents ainsi que du fichier XML", 0, false},
    {"Additional Information", "Renseignements suppl\xE9mentaires", 0, true},
    {"For complete details, visit the CRA web site", "Pour plus de d\xE9tails, visitez le site Web de l'ARC", 0, false},
    {"Run menu item Help | Government Guides", "Ex\xE9" "cuter le choix du menu Aide | Guides sur Internet", 0, false},
    {"Click on Internet filing - Federal", "Cliquer sur Support Internet - F\xE9" "d\xE9ral", 0, false},
};
// clang-format on

}  // namespace

// Lays the page out once, in English, from kRows; the language and the values come later, from
// OpenFiles and FillHeading. An empty name falls back to the short XML file name held in the
// globals.
TransmittalReport::TransmittalReport(std::string return_name)
    : return_name_(return_name.empty() ? dictionary::globals().xml_file_name_short.get() : std::move(return_name)) {
  layout_.body = {500, 750, 7500, 9500};
  layout_.font = rp::Font{"Arial", 10};

  rp::Band page;
  page.name = "transmittal";
  int y = 0;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    if (row.heading) {
      // Half a row of space goes before each heading but the first. The first heading stands at 0
      // and its five rows at 320, 580, 840, 1100 and 1360; y is then 1620, and the next heading
      // stands at 1750.
      if (i != 0) y += kRow / 2;
      page.add(rp::text_control({0, y, kWidth - 500, kRow}, row.english))
          .named("row " + std::to_string(i))
          .with_font(rp::Font{"Arial", 12, true});
      y += kRow + 60;
      continue;
    }
    // A label with a value beside it is 2600 wide and stops where the value column starts; one
    // without runs 7100, to the same right edge as the headings.
    page.add(rp::text_control({kLabelX, y, row.value != 0 ? kValueX - kLabelX : kWidth - 500 - kLabelX, kRow}, row.english))
        .named("row " + std::to_string(i));
    if (row.value != 0) {
      const int which = row.value;
      // The value is looked up when the control is evaluated, not here, since the members it reads
      // are still unfilled in the constructor. It holds `this`, so the report must stay where it
      // was built while its layout is in use.
      page.add(rp::value_control({kValueX, y, kWidth - 500 - kValueX, kRow}, [this, which] {
            switch (which) {
              case 1: return rp::FieldValue{return_name_};
              case 2: return rp::FieldValue{data_dir_};
              case 3: return rp::FieldValue{std::string("T4E")};
              case 4: return rp::FieldValue{transmitter_number_};
              default: return rp::FieldValue{transmitter_name_};
            }
          }))
          .named("value " + std::to_string(which))
          .with_font(rp::Font{"Arial", 10, true});
    }
    y += kRow;
  }
  // y has advanced past the last row, so it is the height of the whole page.
  page.height = y;
  rp::Group all;
  all.name = "report";
  all.footer = std::move(page);
  layout_.groups.push_back(std::move(all));

  // Each record read adds an empty band (the records print nothing); the
  // page is the footer of the group they open, so it prints once, after
  // the last record, and never for an empty file.
  rp::Band record;
  record.name = "record";
  record.height = 0;
  layout_.add_detail(std::move(record), 1);
}

// Runs ahead of the printing that needs it: the language read here decides the texts FillHeading
// puts in, and the name and number are what the value controls show.
void TransmittalReport::OpenFiles(printing::ListingRun& run) {
  const ReportTransmitter t = read_report_transmitter(run, files_);
  french_ = t.french;
  transmitter_name_ = t.name;
  // "MM" and the six digits; no digits for a number not given yet.
  transmitter_number_ = "MM" + (t.number > 0 ? zero_filled(t.number, 6).value_or(std::to_string(t.number)) : std::string());
  files_.open(run, dictionary::RecordType::Lookup, false);
  files_.open(run, dictionary::RecordType::RctSumsT4E, true);
}

// The records of this file drive the report; each one reaches ProcessRecord.
runtime::FileControlBlock& TransmittalReport::Primary() {
  return dictionary::thread_dictionary().file(dictionary::RecordType::RctSumsT4E).File();
}

void TransmittalReport::SetUpView(runtime::report::View&, bool) {}

void TransmittalReport::FillHeading(printing::ListingRun&) {
  // Printed as text of the report, not as the file system's bytes.
  data_dir_ = platform::path_text(dictionary::globals().data_path.get());
  // The constructor moved the page into the group, so it is reached through the layout.
  rp::Band& page = *layout_.groups.front().footer;
  // Sets every label in the run's language, headings included. The names must match those the
  // constructor gave, which come from the same table in the same order.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    page.control("row " + std::to_string(i)).text = french_ ? kRows[i].french : kRows[i].english;
}

void TransmittalReport::ProcessRecord(printing::ListingRun& run) {
  records_seen_ = true;
  run.Engine().print(layout_.detail("record"));
}

}  // namespace brenvik::filing
