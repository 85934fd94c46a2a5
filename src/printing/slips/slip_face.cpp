/*
 * Draws the empty form of one slip: cells, captions, tinted strips and the outer frame, but none
 * of a recipient's values. DrawSlipFace runs four helpers in turn, each drawing one area through
 * the same pen, then adds the frame and the copy's caption. Places are fixed numbers in the slip
 * band's coordinates, so they must move together with the field table whose values print over
 * them. Captions are wrapped by measured width, and a numbered box whose captions need too many
 * lines throws.
 */
#include "printing/slips/slip_face.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

const rr::Font kCaption{"Arial", 5, false, false};
const rr::Font kTag{"Arial", 6, true, false};
const rr::Font kHeading{"Arial", 6, true, false};
const rr::Font kAgency{"Arial", 6, true, false};
const rr::Font kTitle{"Arial", 7, true, false};
const rr::Font kFormName{"Arial", 14, true, false};
const rr::Font kSmall{"Arial", 5, false, false};
const rr::Font kCopy{"Arial", 6, true, false};

constexpr rr::Rgb kTint{236, 236, 236};
constexpr int kThin = 6;
constexpr int kFrame = 12;

// Caption lines start just below a cell's top and keep clear of the value
// line, which lies 250 below it; they are 1.15 of their size apart, so that
// accents never meet the descenders of the line above.
constexpr int kCaptionTop = 4;
constexpr int kCaptionStep = 79;
// Three lines end 4 + 3 * 79 = 241 below the cell's top, just short of the value line at 250; a
// fourth would run through the value.
constexpr int kCaptionLines = 3;

// A numbered box: its number at the top-left, then the English and the
// French caption, each wrapped to the cell.
void cell(ArtworkPen& pen, rr::Rect r, std::string_view number, std::string_view english, std::string_view french) {
  pen.box(r, kThin);
  int x = r.x + 25;
  if (!number.empty()) {
    pen.shade(rr::Rect{r.x + 10, r.y + 10, 140, 90}, kTint);
    pen.text(r.x + 25, r.y + kCaptionTop + 2, number, kTag);
    x = r.x + 165;
  }
  // Captions start 25 from the left edge, or 165 when a number's tint (10 to 150) comes first. Box
  // 7, 700 wide from x 1060, leaves 1760 - 25 - 1225 = 510 for a line.
  const int width = r.right() - 25 - x;
  std::vector<std::string> lines = WrapText(Ansi(english), width, kCaption);
  // Both languages share the limit of three lines: when the English takes two, the French must fit
  // on one.
  for (const std::string& line : WrapText(Ansi(french), width, kCaption)) lines.push_back(line);
  // The captions are ours: one that does not fit is a fault of this artwork.
  if (static_cast<int>(lines.size()) > kCaptionLines) throw std::logic_error("slip caption too long: " + std::string(english));
  int y = r.y + kCaptionTop;
  for (std::string& line : lines) {
    // The lines went through Ansi before wrapping, so that the measured bytes are the drawn ones;
    // ansi_text takes them as they are.
    pen.ansi_text(x, y, std::move(line), kCaption);
    y += kCaptionStep;
  }
}

// One box-and-amount pair of the other-information area.
void pair_cells(ArtworkPen& pen, int box_left, int amount_left, int amount_right, int top, int bottom) {
  pen.box(rr::Rect{box_left, top, amount_left - box_left, bottom - top}, kThin);
  pen.box(rr::Rect{amount_left, top, amount_right - amount_left, bottom - top}, kThin);
}

void column_captions(ArtworkPen& pen, int box_left, int amount_left, int amount_right) {
  // At 912 the first line clears the tinted strip, which ends at 900; the second follows one
  // caption step lower, above the first row at 1110.
  pen.centred((box_left + amount_left) / 2, 912, "Box", kCaption);
  pen.centred((box_left + amount_left) / 2, 991, "Case", kCaption);
  pen.centred((amount_left + amount_right) / 2, 912, "Amount", kCaption);
  pen.centred((amount_left + amount_right) / 2, 991, "Montant", kCaption);
}

void heading(ArtworkPen& pen) {
  pen.text(580, 70, "Canada Revenue Agency", kAgency);
  pen.text(580, 166, "Agence du revenu du Canada", kAgency);
  pen.text(2050, 56, "T4E", kFormName);
  pen.text(2700, 56, "Statement of Employment Insurance and Other Benefits", kTitle);
  pen.text(2700, 168, "État des prestations d'assurance-emploi et autres prestations", kTitle);
  pen.text(6750, 80, "Protected B when completed", kSmall);
  pen.text(6750, 160, "Protégé B une fois rempli", kSmall);
}

// Each row's cells abut: row 1 runs from 540 to 7960, the frame's right edge, so widening one cell
// means shifting those after it. The tops at 280 and 780 put the value lines at 530 and 1030.
void amount_rows(ArtworkPen& pen) {
  // Row 1: the year and the benefits.
  cell(pen, rr::Rect{540, 280, 520, 460}, "", "Year", "Année");
  cell(pen, rr::Rect{1060, 280, 700, 460}, "7", "Repayment rate", "Taux de remboursement");
  cell(pen, rr::Rect{1760, 280, 1220, 460}, "14", "Total benefits paid", "Total des prestations versées");
  cell(pen, rr::Rect{2980, 280, 1260, 460}, "15", "Regular and other benefits paid",
       "Prestations régulières et autres prestations versées");
  cell(pen, rr::Rect{4240, 280, 1200, 460}, "17", "Employment benefits and support",
       "Prestations d'emploi et soutien");
  cell(pen, rr::Rect{5440, 280, 1200, 460}, "20", "Taxable tuition assistance",
       "Aide pour frais de scolarité imposable");
  cell(pen, rr::Rect{6640, 280, 1320, 460}, "21", "Non-taxable tuition assistance",
       "Aide pour frais de scolarité non imposable");
  // Row 2: the tax deducted and the number.
  cell(pen, rr::Rect{540, 780, 1160, 460}, "22", "Income tax deducted", "Impôt sur le revenu retenu");
  cell(pen, rr::Rect{1700, 780, 1280, 460}, "23", "Quebec income tax deducted", "Impôt du Québec retenu");
  cell(pen, rr::Rect{2980, 780, 1620, 460}, "12", "Social insurance number", "Numéro d'assurance sociale");
}

void other_information(ArtworkPen& pen) {
  pen.shade(rr::Rect{4640, 780, 3320, 120}, kTint);
  pen.box(rr::Rect{4640, 780, 3320, 860}, kThin);
  pen.text(4680, 792, "Other information (see the back)", kHeading);
  pen.text(6300, 792, "Autres renseignements (voir au verso)", kHeading);
  column_captions(pen, 4680, 5000, 6260);
  column_captions(pen, 6320, 6720, 7920);
  // The rows hold the pairs' values at 1120, 1287 and 1447.
  constexpr int kRows[4] = {1110, 1284, 1445, 1625};
  // Four edges bound three rows, so row i lies between kRows[i] and kRows[i + 1]; the first is
  // 1284 - 1110 = 174 high.
  for (int i = 0; i < 3; ++i) {
    pair_cells(pen, 4680, 5000, 6260, kRows[i], kRows[i + 1]);
    pair_cells(pen, 6320, 6720, 7920, kRows[i], kRows[i + 1]);
  }
}

void address_areas(ArtworkPen& pen) {
  pen.box(rr::Rect{540, 1790, 4060, 1170}, kThin);
  // This tint is drawn after the outline, so it is inset by kThin on each side to leave the line
  // visible: 540 + 6 = 546, and 4060 - 12 = 4048.
  pen.shade(rr::Rect{546, 1796, 4048, 104}, kTint);
  pen.text(570, 1805, "Recipient's name and address – Nom et adresse du prestataire", kHeading);
  pen.box(rr::Rect{4640, 1790, 3320, 1170}, kThin);
  pen.shade(rr::Rect{4646, 1796, 3308, 104}, kTint);
  pen.text(4670, 1805, "Payer's name and address – Nom et adresse du payeur", kHeading);
}

}  // namespace

void DrawSlipFace(ArtworkPen& pen, const CopyCaption& copy) {
  heading(pen);
  amount_rows(pen);
  other_information(pen);
  address_areas(pen);
  pen.box(rr::Rect{540, 50, 7420, 2910}, kFrame);
  pen.text(560, 2975, "T4E", kCopy);
  // 4250 is the middle of the frame, (540 + 7960) / 2. The copy's captions lie below the frame's
  // bottom edge at 2960 but must stay above 3170, where kSlipFaceExtent ends.
  pen.centred(4250, 2975, copy.english, kCopy);
  pen.centred(4250, 3072, copy.french, kCopy);
}

}  // namespace brenvik::printing::slips
