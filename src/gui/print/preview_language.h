#pragma once
// The preview window's own buttons and texts in the interface's language.

namespace brenvik::gui {

class PagePreviewer;

// French texts and tips on every button and the page label; English is how
// the window is made.
void set_preview_language(PagePreviewer& window, bool french);

}  // namespace brenvik::gui
