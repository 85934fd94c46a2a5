/*
 * Relabels a preview window's buttons from a fixed French table, matching each entry to a button
 * by name, and then sets the page label again from page_text(). The language property goes onto
 * the window first, ahead of the call that words the label.
 */
#include "gui/print/preview_language.h"

#include <QAbstractButton>
#include <QLabel>

#include "gui/print/page_previewer.h"

namespace brenvik::gui {
namespace {

// The texts hold UTF-8 as hex escapes. A literal is split where a hex digit follows one, as in
// "\xA9" "but": joined, \xA9b would be read as a single escape.
struct ButtonText {
  const char* name;
  const char* text;
  const char* tip;
};

// UTF-8.
constexpr ButtonText kFrench[] = {
    {"first", "Premi\xC3\xA8re", "Premi\xC3\xA8re page (Ctrl+D\xC3\xA9" "but)"},
    {"previous", "Pr\xC3\xA9" "c\xC3\xA9" "dente", "Page pr\xC3\xA9" "c\xC3\xA9" "dente (Page pr\xC3\xA9" "c.)"},
    {"next", "Suivante", "Page suivante (Page suiv.)"},
    {"last", "Derni\xC3\xA8re", "Derni\xC3\xA8re page (Ctrl+Fin)"},
    {"zoom_out", "R\xC3\xA9" "duire", "Plus petit (-)"},
    {"zoom_in", "Agrandir", "Plus grand (+)"},
    {"fit_width", "Pleine largeur", "La largeur de la page remplit la fen\xC3\xAAtre"},
    {"fit_page", "Page enti\xC3\xA8re", "La page enti\xC3\xA8re dans la fen\xC3\xAAtre"},
    {"print", "&Imprimer", "Imprimer ces pages (Ctrl+P)"},
    {"close", "&Fermer", "Fermer sans imprimer (\xC3\x89" "chap)"},
};

}  // namespace

void set_preview_language(PagePreviewer& window, bool french) {
  window.setProperty(kFrenchProperty, french);
  // With false the buttons keep the texts they have; nothing here puts English back.
  if (french) {
    for (const ButtonText& b : kFrench) {
      if (QAbstractButton* button = window.button(QString::fromLatin1(b.name))) {
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.tip));
      }
    }
  }
  // The page label in the language now.
  if (auto* label = window.findChild<QLabel*>(QStringLiteral("page_label"))) label->setText(window.page_text());
}

}  // namespace brenvik::gui
