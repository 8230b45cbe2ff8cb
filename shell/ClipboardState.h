#pragma once

// Whether the clipboard holds text, for the enabled state of Paste in the menu updates, without waiting on
// another program. On X11 the clipboard's contents stay with the program that owns it: the toolkit's own
// read (QClipboard::text, mimeData) asks that program and waits up to 5 s for its answer, holding the window
// meanwhile. A menu update runs at every click and key, so it asks here instead:
// - when this program owns the clipboard, or the window system keeps the clipboard in the program (any
//   platform but X11, e.g. the offscreen one of the tests), the toolkit's answer, which waits on nobody;
// - on X11 with another owner, the answer of the last probe. A probe runs on a thread of its own with a
//   connection of its own to the display, asks the owner for its formats and waits for them as long as the
//   toolkit's own read would (5 s); until a new owner has answered, the clipboard counts as holding no text,
//   and so does an owner that does not answer in time. The clipboard is asked again at
//   each change of it, and a few seconds after an owner that did not answer (by a timer, or at the first
//   update after a run that kept the timer's probe off); never more than one probe at a time. When a probe's
//   answer changes what the last one said, the main window's menu update runs, so that Paste follows the
//   clipboard.
// While the commands are locked (a run) nothing is asked: the last answer stands.
// Paste itself, chosen by the user, reads the clipboard with the toolkit as before.

namespace kx::shell {

// Whether the clipboard holds text as far as is known now; never waits for another program. Call on the
// GUI thread.
bool ClipboardHoldsText();

}  // namespace kx::shell
