#pragma once

// The context menus of the program's text boxes: line edits (the lines of editable combo boxes and the grids'
// cell editors included) and spin boxes. The toolkit's standard menu reads the clipboard's text to enable its
// Paste entry, and on X11 that read asks the program that owns the clipboard and waits up to 5 s for each
// answer, holding the window. These menus carry the same entries, texts, shortcuts, icons and enabled rules,
// except that Paste is enabled as the program's clipboard probe says (ClipboardHoldsText), which waits on
// nobody. Paste chosen in the menu reads the clipboard as the paste key does. The toolkit's submenu for
// inserting Unicode control characters, which it adds only where the input is right-to-left, is left out.
//
// The menus replace the toolkit's for every line edit and spin box whose context menu policy is the default
// one; a text box that wants a menu of its own sets another policy (a custom menu, or the widget's actions).

class QAbstractSpinBox;
class QLineEdit;
class QMenu;

namespace kx::shell {

// The standard menu of Edit, parented to it; the caller shows and deletes it.
QMenu* NewTextBoxMenu(QLineEdit& Edit);

// The menu of Spin: the menu of its line, whose Select All selects through the spin box, then Step up and
// Step down as far as the spin box can step now.
QMenu* NewSpinBoxMenu(QAbstractSpinBox& Spin);

// Shows these menus in place of the toolkit's for the rest of the run (an event filter on the application).
// Call once the application object exists; further calls do nothing.
void InstallTextBoxMenus();

}  // namespace kx::shell
