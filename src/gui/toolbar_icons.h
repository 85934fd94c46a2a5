#pragma once
// The frame's toolbar icons, drawn by our own code: the record-navigation,
// locate, select, insert, change, delete, previous-value and help buttons.

#include <QIcon>
#include <string>

namespace brenvik::gui {

// The icon of a toolbar button, chosen by the button's number (3001 to 3013)
// and, for any other number, by the icon name the model gives it ("FIND.ICO"
// and the like); a plain square for a name we do not know.
QIcon toolbar_icon(int number, const std::string& icon_name);

}  // namespace brenvik::gui
