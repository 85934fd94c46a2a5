#pragma once
// Draws into a Drawing in the terms artwork is made of: ruled boxes, shaded
// areas, rules and texts, the texts given as UTF-8 (the drawing holds them as
// Windows-1252, as every page text is) and wrapped to a width when asked.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/report/drawing.h"

namespace brenvik::printing::slips {

class ArtworkPen {
 public:
  // Every place given to the pen is moved by `offset` in the drawing.
  ArtworkPen(runtime::report::Drawing& drawing, runtime::report::Point offset) : drawing_(drawing), offset_(offset) {}

  void box(runtime::report::Rect rect, int pen = 8);
  void shade(runtime::report::Rect rect, runtime::report::Rgb fill);
  void rule(runtime::report::Point from, runtime::report::Point to, int pen = 8);
  // One line of text with its top-left corner at (x, y); its box is as wide
  // and as high as the text.
  void text(int x, int y, std::string_view utf8, const runtime::report::Font& font);
  // The same for a text already in Windows-1252.
  void ansi_text(int x, int y, std::string ansi, const runtime::report::Font& font);
  // One line centred on x.
  void centred(int x, int y, std::string_view utf8, const runtime::report::Font& font);
  // The text broken at blanks into lines no wider than `width`, from (x, y)
  // down, `step` apart; answers the y below the last line.
  int paragraph(int x, int y, int width, int step, std::string_view utf8, const runtime::report::Font& font);

 private:
  runtime::report::Drawing& drawing_;
  runtime::report::Point offset_;
};

// A text broken at blanks into lines no wider than `width` (a word wider than
// the width stands alone on its line). Windows-1252 in, out.
std::vector<std::string> WrapText(std::string_view ansi, int width, const runtime::report::Font& font);

std::string Ansi(std::string_view utf8);

}  // namespace brenvik::printing::slips
