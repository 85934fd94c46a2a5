/*
 * Keeps the zones of a status bar as plain data, with callers counting from 1 and the vector from
 * 0.
 */
#include "runtime/status_bar.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace brenvik::runtime {

void StatusBar::set_zones(const std::vector<int>& widths) {
  // All widths are checked before the first change, so a throw leaves the old zones whole.
  for (int w : widths) {
    if (w < -1) throw std::invalid_argument("status bar: zone width " + std::to_string(w));
  }
  // Resizing drops zones from the end or adds empty ones there.
  zones_.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) zones_[i].width = widths[i];
}

void StatusBar::check_zone(int zone) const {
  if (zone < 1 || zone > static_cast<int>(zones_.size())) {
    throw std::out_of_range("status bar: no zone " + std::to_string(zone) + " of " +
                            std::to_string(zones_.size()));
  }
}

void StatusBar::set_text(int zone, std::string text) {
  check_zone(zone);
  zones_[static_cast<std::size_t>(zone - 1)].text = std::move(text);
}

const std::string& StatusBar::text(int zone) const {
  check_zone(zone);
  return zones_[static_cast<std::size_t>(zone - 1)].text;
}

}  // namespace brenvik::runtime
