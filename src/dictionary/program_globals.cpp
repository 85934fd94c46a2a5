/*
 * Holds the single ProgramGlobals object and puts its members back to their load values.
 */
#include "dictionary/program_globals.h"

namespace brenvik::dictionary {

ProgramGlobals& globals() {
  // Built on the first call; the language guarantees one construction even when threads arrive
  // together.
  static ProgramGlobals g;
  return g;
}

// Members are set one by one, so another thread reading meanwhile can see old and new values
// mixed. The values repeat the defaults in the struct, and a changed default has to be changed
// here too.
void reset_globals() {
  ProgramGlobals& g = globals();
  g.language = 0;
  g.reseller_brand = 0;
  g.start_mode = 0;
  g.current_payer = 0;
  g.current_payer_name.set("");
  g.user = 0;
  g.data_path.set("");
  g.start_dir.set("");
  g.file_parent.set("");
  g.file_child.set("");
  g.file_parent_to.set("");
  g.file_child_to.set("");
  g.prior_year_path.set("");
  g.prior_payer_file.set("T4EP140.BQT");
  g.prior_employee_file.set("T4EC130.BQT");
  g.lookup_file_name.set("English.BQT");
  g.current_tax_year.set("2015");
  g.xml_file_name_short.set("T4E-2005-12345678-001.xml");
  g.xml_file_name.set("");
  g.rct_data_file_name.set("");
  g.default_prov.set("BC");
  g.default_prov_pdl = 0;
  g.default_country.set("");
  g.default_country_pdl = 0;
  g.preview_forms = 1;
  g.preview_reports = 1;
  g.green_bar_on_rpt = 1;
  g.preview_cancelled = 0;
  g.lookup_topic = 0;
  g.lookup_flags = 0;
  g.blank.set(" ");
  g.work_text.set("");
  g.help_file.set("");
}

}  // namespace brenvik::dictionary
