/*
 * Lays out the recipient's notes in English or French as one drawing: a rule and a title, two
 * columns of paragraphs and a chart of the other-information boxes. The wording lives in two Texts
 * tables of the same shape, and DrawSlipNotes picks one and flows its paragraphs from the first
 * column into the second. The chart is anchored to the bottom, so its height limits the second
 * column. Text that would reach it throws, so a longer wording fails instead of printing over the
 * chart.
 */
#include "printing/slips/slip_notes.h"

#include <stdexcept>
#include <string_view>

#include "printing/slips/artwork_pen.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

const rr::Font kTitle{"Arial", 9, true, false};
const rr::Font kHead{"Arial", 7, true, false};
const rr::Font kBody{"Arial", 6, false, false};
const rr::Font kChartHead{"Arial", 6, true, false};
constexpr rr::Rgb kTint{236, 236, 236};

// The second column starts at 3600 + 300 = 3900 and ends at 7500, the width of kNotesPlace.
constexpr int kColumnWidth = 3600;
constexpr int kGutter = 300;
constexpr int kStep = 96;  // line pitch of the body text: 1.15 of its size
constexpr int kTop = 260;
constexpr int kBottom = kNotesHeight - 40;

// A paragraph is wrapped and placed as a whole; it is never split between the columns. A heading
// differs in its font and in the extra gap above it.
struct Paragraph {
  bool heading;
  std::string_view text;
  bool new_column = false;  // starts the second column
};

// The lists' elements live as long as the namespace-scope objects they initialize. Copying a Texts
// would share those elements, not duplicate them, so the tables are passed by reference.
struct Texts {
  std::string_view title;
  std::initializer_list<Paragraph> paragraphs;
  std::string_view chart_title;
  std::string_view chart_columns[2];
  std::initializer_list<std::pair<std::string_view, std::string_view>> chart;
};

// The chart lists the same seven boxes as kOtherInformationBoxes, in the same order. A box added
// there needs a row here and in kFrench, and each added row takes 110 from the second column's
// text.
const Texts kEnglish{
    "Information for the recipient of this T4E slip",
    {
        {false, "This slip shows the employment insurance and other benefits paid to you in the year printed on the "
                "front, and the tax deducted from them. Keep it with your tax records."},
        {false, "If an amount or your social insurance number looks wrong, ask the payer named on the front for a "
                "corrected slip. Do not change this slip yourself."},
        {true, "The boxes on the front"},
        {false, "Box 7: the rate used to work out any part of your benefits that you may have to pay back when your "
                "net income is above the threshold for the year."},
        {false, "Box 14: all the benefits paid to you in the year, before any deduction. It includes the amounts of "
                "boxes 15 and 17."},
        {false, "Box 15: regular and other benefits. Box 17: employment benefits and support measures."},
        {false, "Box 20: tuition assistance that is taxable. Box 21: tuition assistance that is not taxable; keep it "
                "for any tuition claim."},
        {false, "Box 22: income tax deducted. Box 23: Quebec income tax deducted (residents of Quebec)."},
        {false, "Box 12: your social insurance number."},
        {true, "Other information", true},
        {false, "Up to six of the boxes in the chart can appear in the Other information area, each as its box number "
                "and its amount."},
        {true, "What to do with this slip"},
        {false, "Report the amounts on your income tax return for the year shown, as your tax guide explains. You get "
                "one slip from each payer that paid you benefits. Keep your slips for six years."},
    },
    "Boxes of the Other information area",
    {"Box", "What it shows"},
    {{"18", "Tax-exempt benefits"},
     {"24", "Non-resident tax deducted"},
     {"26", "Repayment of an overpayment"},
     {"27", "Income tax reversed"},
     {"30", "Benefit repayment"},
     {"33", "Paid to the Consolidated Revenue Fund"},
     {"36", "Quebec parental insurance"}},
};

// French wording runs longer, so this table is the likelier one to overflow. Only the language
// asked for is laid out, so drawing the English notes says nothing about whether these fit.
const Texts kFrench{
    "Renseignements pour le bénéficiaire de ce feuillet T4E",
    {
        {false, "Ce feuillet indique les prestations d'assurance-emploi et autres prestations qui vous ont été versées "
                "pendant l'année inscrite au recto, et l'impôt retenu sur celles-ci. Conservez-le avec vos documents "
                "fiscaux."},
        {false, "Si un montant ou votre numéro d'assurance sociale semble inexact, demandez un feuillet corrigé au "
                "payeur nommé au recto. Ne modifiez pas ce feuillet vous-même."},
        {true, "Les cases du recto"},
        {false, "Case 7 : le taux qui sert à calculer la partie de vos prestations que vous pourriez devoir "
                "rembourser si votre revenu net dépasse le seuil de l'année."},
        {false, "Case 14 : toutes les prestations versées pendant l'année, avant toute retenue. Elle comprend les "
                "montants des cases 15 et 17."},
        {false, "Case 15 : prestations régulières et autres. Case 17 : prestations d'emploi et mesures de soutien."},
        {false, "Case 20 : aide pour frais de scolarité imposable. Case 21 : aide non imposable; gardez-la pour toute "
                "demande relative aux frais de scolarité."},
        {false, "Case 22 : impôt sur le revenu retenu. Case 23 : impôt du Québec retenu (résidents du Québec)."},
        {false, "Case 12 : votre numéro d'assurance sociale."},
        {true, "Autres renseignements", true},
        {false, "Jusqu'à six des cases du tableau peuvent paraître dans la zone Autres renseignements, chacune par "
                "son numéro et son montant."},
        {true, "Que faire de ce feuillet"},
        {false, "Déclarez les montants dans votre déclaration de revenus de l'année indiquée, comme l'explique votre "
                "guide d'impôt. Vous recevez un feuillet de chaque payeur qui vous a versé des prestations. "
                "Conservez vos feuillets pendant six ans."},
    },
    "Cases de la zone Autres renseignements",
    {"Case", "Ce qu'elle indique"},
    {{"18", "Prestations exemptes d'impôt"},
     {"24", "Impôt des non-résidents retenu"},
     {"26", "Remboursement d'un paiement en trop"},
     {"27", "Impôt annulé"},
     {"30", "Remboursement de prestations"},
     {"33", "Versé au Trésor (Fonds du revenu consolidé)"},
     {"36", "Assurance parentale du Québec"}},
};

// The chart of the other-information boxes, at the foot of the second column.
void chart(ArtworkPen& pen, const Texts& t, int x, int bottom) {
  // DrawSlipNotes works out the chart's height with the same 110 for each row and for the title,
  // so a change here must be made there as well.
  constexpr int kRow = 110;
  const int rows = static_cast<int>(t.chart.size()) + 1;
  // Counted upwards from the foot: seven entries and the column heads make 8 * 110 = 880 of grid,
  // and the title another 110, so it starts 990 above `bottom`. The paragraphs must end 60 higher
  // still, at 1050.
  const int top = bottom - rows * kRow - 110;
  pen.text(x, top, t.chart_title, kHead);
  const int grid = top + 110;
  pen.shade(rr::Rect{x, grid, kColumnWidth, kRow}, kTint);
  pen.box(rr::Rect{x, grid, kColumnWidth, rows * kRow}, 8);
  // Splits the grid 500 from its left edge; the texts on either side start 60 past their line.
  pen.rule(rr::Point{x + 500, grid}, rr::Point{x + 500, grid + rows * kRow}, 6);
  pen.text(x + 60, grid + 10, t.chart_columns[0], kChartHead);
  pen.text(x + 560, grid + 10, t.chart_columns[1], kChartHead);
  int y = grid + kRow;
  for (const auto& [box, meaning] : t.chart) {
    // Each entry draws the rule above itself. The first one closes off the tinted heads, and the
    // last row needs none below, as the grid's outline ends there.
    pen.rule(rr::Point{x, y}, rr::Point{x + kColumnWidth, y}, 4);
    pen.text(x + 60, y + 10, box, kBody);
    // Entries are not wrapped, so each meaning has to fit on one line in the 3600 - 560 = 3040
    // left of the column.
    pen.text(x + 560, y + 10, meaning, kBody);
    y += kRow;
  }
}

}  // namespace

rr::Drawing DrawSlipNotes(bool french) {
  const Texts& t = french ? kFrench : kEnglish;
  rr::Drawing drawing;
  drawing.width = kNotesWidth;
  drawing.height = kNotesHeight;
  ArtworkPen pen(drawing, rr::Point{0, 0});
  pen.rule(rr::Point{0, 20}, rr::Point{kNotesWidth, 20}, 10);
  pen.centred(kNotesWidth / 2, 60, t.title, kTitle);

  // The paragraphs flow down the first column, then the second, above the chart.
  const int chart_top = kBottom - (static_cast<int>(t.chart.size()) + 1) * 110 - 110 - 60;
  // Text starts in column 0 and moves to column 1 at most once.
  int column = 0;
  int y = kTop;
  for (const Paragraph& p : t.paragraphs) {
    const rr::Font& font = p.heading ? kHead : kBody;
    const int limit = column == 0 ? kBottom : chart_top;
    // Measured with the same width and font that pen.paragraph gets below, so the line count
    // foretells the height it will take.
    const int lines = static_cast<int>(WrapText(Ansi(p.text), kColumnWidth, font).size());
    // The first column ends at the marked heading, or earlier if a paragraph would pass kBottom.
    // After such an early break the marked heading simply follows on, because the test no longer
    // applies in column 1.
    if (column == 0 && (p.new_column || y + lines * kStep > limit)) {
      column = 1;
      y = kTop;
    }
    // With the 30 left after every paragraph this sets a heading 60 below the text before it. At
    // the top of a column no gap is added, so both columns start level at kTop.
    if (p.heading && y > kTop) y += 30;
    // The notes are ours: text that runs into the chart is a fault of this artwork.
    if (column == 1 && y + lines * kStep > chart_top) throw std::logic_error("the slip notes do not fit");
    y = pen.paragraph(column * (kColumnWidth + kGutter), y, kColumnWidth, kStep, p.text, font) + 30;
  }
  // Drawn last, but its place depends only on kBottom and the number of entries, not on where the
  // paragraphs ended.
  chart(pen, t, kColumnWidth + kGutter, kBottom);
  return drawing;
}

}  // namespace brenvik::printing::slips
