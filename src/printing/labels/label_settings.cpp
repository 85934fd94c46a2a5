/*
 * Reads and writes the label settings through one section and file, so callers name just the key.
 * ReadLabelChoice gathers what a run needs and brings the values into range before they are used.
 */
#include "printing/labels/label_settings.h"

#include <algorithm>

#include "printing/select_printer.h"
#include "runtime/settings_file.h"

namespace brenvik::printing::labels {

namespace {

// Keeps counts within what the entry fields take: -3 becomes 0 and 12000 becomes 9999.
int small(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 9999)); }

}  // namespace

std::int64_t LabelNumber(const char* key, std::int64_t default_value) {
  return runtime::get_ini_number(kLabelsSection, key, default_value, kNorveIni);
}

std::string LabelText(const char* key, const std::string& default_value) {
  return runtime::get_ini(kLabelsSection, key, default_value, kNorveIni);
}

bool PutLabelSetting(const char* key, const std::string& value, std::error_code& error) {
  return runtime::put_ini(kLabelsSection, key, value, kNorveIni, error);
}

bool PutLabelSetting(const char* key, std::int64_t value, std::error_code& error) {
  return PutLabelSetting(key, std::to_string(value), error);
}

LabelChoice ReadLabelChoice(std::int16_t job) {
  // Any job other than the payer one reads the recipient keys.
  const bool payer = job == kPayerLabelsJob;
  LabelChoice c;
  c.t4e = LabelNumber(payer ? "PayerT4E" : "RcptT4E", 0) != 0;
  c.on_file = LabelNumber(payer ? "PayerAll" : "RcptAll", 0) != 0;
  c.extras = payer ? small(LabelNumber("PayerQty", 0)) : 0;
  c.skip = small(LabelNumber("SkipQty", 0));
  // Anything but 2 falls back to type 1, matching SheetOf.
  c.form_type = LabelNumber("FormType", 1) == 2 ? 2 : 1;
  return c;
}

}  // namespace brenvik::printing::labels
