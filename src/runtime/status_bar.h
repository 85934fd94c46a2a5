#pragma once
// The frame's status bar: zones numbered from 1, each with a width and a text.

#include <string>
#include <vector>

namespace brenvik::runtime {

struct StatusZone {
  int width = 0;  // dialog units; -1 takes what is left
  std::string text;
  friend bool operator==(const StatusZone&, const StatusZone&) = default;
};

// Not locked: the frame guards it.
class StatusBar {
 public:
  // Replaces the zones; texts of zones that remain are kept. Throws
  // std::invalid_argument for a width below -1.
  void set_zones(const std::vector<int>& widths);
  // Throws std::out_of_range for a zone that does not exist.
  void set_text(int zone, std::string text);
  const std::string& text(int zone) const;
  const std::vector<StatusZone>& zones() const { return zones_; }

 private:
  void check_zone(int zone) const;
  std::vector<StatusZone> zones_;
};

}  // namespace brenvik::runtime
