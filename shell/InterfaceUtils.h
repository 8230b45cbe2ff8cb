#pragma once

// Interface utilities shared by every window: the shell's own message processing, the lookup of actions,
// menu items and tab pages by command id, the propagation of the parent's font through a widget tree, and
// the thin settings routines.
//
// Command ids. The command id of an object is its Qt property "Tag" (0 when it has none): a KxAction
// declares it, any other object (a submenu's action, a tab page) carries it as a dynamic property set with
// SetObjectTag. An action list is a QActionGroup with the exclusion policy None, created as a direct child
// of the window that owns it; the group only collects the window's actions, it makes none exclusive.
// A tab page is a widget added to a QTabWidget; its Tag is its own property, its caption its tab's text.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/DrawnText.h"
#include "core/IniFile.h"
#include "fitting/ShellText.h"  // ExtractFileBaseName
#include "shell/KxAction.h"

class QAction;
class QActionGroup;
class QComboBox;
class QEvent;
class QLineEdit;
class QObject;
class QTabWidget;
class QWidget;

namespace kx {

namespace shell {

// Lets the application dispatch every pending event, then returns: first the events posted so far, then
// one pass of the event loop, which also delivers the events that those handlers posted. Never throttled:
// "post, then process" must have delivered the event when it returns.
//
// Message processing only ever runs inside a handler's work (a command, a save, a page's stage, a cell
// commit, a menu update), so the user's keys, clicks and close requests are not delivered by it: they wait in
// the window system's queue and reach the windows in order once the work has returned to the event loop.
// The one exception is a run (UserInputTakenNow): a fit, a Monte Carlo or multi-fit run, a generation, a
// sort or a report, whose status dialog's Cancel, Exit, the close box and the view commands must reach the
// user while it works; the commands stay locked then, and the data grid takes no change.
//
// core's kx::AppProcessMessages (core/HostUi.h) is a different call: it goes through the user-interface
// seam, which runs the event loop at most every 20 ms because the fit engine calls it for every point.
// Shell code that posts an event and relies on its delivery calls this one.
void AppProcessMessages();

// Runs Work on a thread of its own and meanwhile processes messages as AppProcessMessages does, until Work
// has ended; an exception of Work passes to the caller. For a call that waits on another process (the word
// processor): the windows keep painting, the clipboard's requests from other programs are served (the other
// program may be waiting for them) and, during a run, its Cancel, Exit and close box are taken. Work must not
// touch widgets or anything else of the GUI thread. Inside a paint, or off the GUI thread, Work runs where
// it is called. EachPass (when set) runs on the GUI thread after every pass of the processing: it may watch
// the work and end it from outside (give up the other program it waits for).
void RunWhileProcessingMessages(const std::function<void()>& Work,
                                const std::function<void()>& EachPass = {});

// The depth of drawing in progress (a plot paints). While it is raised, nothing may run the event loop or
// show a modal window: AppProcessMessages and the user-interface seam's processing return at once, boxes
// are queued and shown after the paint, progress is dropped. The guard raises it for its lifetime.
int PaintDepth();
class PaintDepthGuard {
public:
    PaintDepthGuard();
    ~PaintDepthGuard();
    PaintDepthGuard(const PaintDepthGuard&) = delete;
    PaintDepthGuard& operator=(const PaintDepthGuard&) = delete;
};

// While a guard lives, both message-processing calls (AppProcessMessages above and the user-interface
// seam's) skip user input also during a run: posted events and painting go on, clicks and keys wait until
// the guarded work has ended. Work that must not meet the user's input even inside a run (a data file read or
// save, a page's stage, a menu update, an edit of the data set) runs under it. Guards nest.
class UserInputExcluded {
public:
    UserInputExcluded();
    ~UserInputExcluded();
    UserInputExcluded(const UserInputExcluded&) = delete;
    UserInputExcluded& operator=(const UserInputExcluded&) = delete;
};
bool UserInputExcludedNow();
// True when message processing delivers the user's input now: a run is under way (CommandsLocked) and no
// UserInputExcluded guard lives.
bool UserInputTakenNow();
// No object is freed by a deferred deletion (deleteLater, a window closed with WA_DeleteOnClose) while its
// own handling of an event, or a child's, is on the stack, whatever loop runs inside that handling: the
// program's message processing, a modal box's or a menu's loop. The toolkit's rule for deferred deletions
// counts nested event loops, not what is on the stack: a modal box shown inside an editor's key handling
// would free the editor under its key. The application object delivers every event under a HandlingEvent
// mark for its receiver and asks DeletionMustWait first; a deletion that must wait is kept, and once no
// handling of the object's is left on the stack the event loop frees it (from a zero timer, with delete:
// later toolkit releases ignore a second deleteLater() of an object).
//
// While a DeferredDeletesHeld guard lives, no object at all is freed by a deferred deletion: the program
// processes messages inside event handlers (a menu entry's slot updates the commands, a key's handling waits
// for a report), whose locals may point at objects other than the receiver. The message-processing calls of
// this file run under one; guards nest. The guard works without the application object's marks too.
class DeferredDeletesHeld {
public:
    DeferredDeletesHeld();
    ~DeferredDeletesHeld();
    DeferredDeletesHeld(const DeferredDeletesHeld&) = delete;
    DeferredDeletesHeld& operator=(const DeferredDeletesHeld&) = delete;
};

// Marks Receiver's handling of an event as under way on the GUI thread for the mark's lifetime (nothing on
// other threads). Marks nest, innermost last. The end of a mark is the end of an event's handling: it also
// lets the commands follow a run lock that ended in it (CommandsFollowLock).
class HandlingEvent {
public:
    explicit HandlingEvent(QObject* Receiver);
    ~HandlingEvent();
    HandlingEvent(const HandlingEvent&) = delete;
    HandlingEvent& operator=(const HandlingEvent&) = delete;

private:
    bool FMarked = false;
};

// For the application object's notify(), before its mark: true when Event is the deferred deletion of an
// object that may not be freed now (a guard lives, or the object or one of its descendants is handling an
// event); the deletion is then kept and the event counts as handled.
bool DeletionMustWait(QObject* Receiver, QEvent* Event);

// Delivers Event to Receiver as the program's application object does; Deliver hands it to the toolkit's own
// notify(). A deferred deletion that must wait is kept; otherwise the delivery runs under Receiver's
// HandlingEvent mark, and its end lets the commands follow a run lock that ended in it
// (CommandsFollowLock). The tests' application object delivers through the same call.
template <class DeliverFn>
bool DeliverEvent(QObject* Receiver, QEvent* Event, DeliverFn&& Deliver)
{
    if (DeletionMustWait(Receiver, Event)) return true;
    const HandlingEvent handling(Receiver);
    return Deliver();
}

// Frees Object by a deferred deletion that no DeferredDeletesHeld guard keeps: once no handling of Object
// or of a descendant is on the stack, from the next pass of any event loop, the program's message processing
// included. For a window that nothing but its owner's code pointed at and that the owner has let go of, such
// as a status dialog: a run that shows one for each report frees each when its report ends, not all of them
// when the run ends.
void DeleteUnheld(QObject* Object);

// Called before a modal box or dialog of the program is shown: keys, clicks and close requests that wait
// from work that processed messages without them (since the event loop last ran dry) are dropped, whole,
// so that a key typed before the box appeared cannot answer it. Nothing when no input was held back.
void DropHeldUserInput();

}  // namespace shell

// The hourglass cursor for the guard's lifetime; the previous cursor comes back on every path, also when an
// exception passes.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// The command id of Object: its property "Tag" as an integer; 0 for nullptr or an object without one.
int32_t ObjectTag(const QObject* Object);
// Sets the property "Tag" (the KxAction's own Tag for a KxAction).
void SetObjectTag(QObject* Object, int32_t Tag);

// The first QActionGroup among Owner's direct children, in order; nullptr when none (or Owner is nullptr).
QActionGroup* FindActionList(const QObject* Owner);
// The first action of the list whose Tag equals Tag; nullptr when none, the list is empty or nullptr.
QAction* FindActionByTag(const QActionGroup* ActionList, int32_t Tag);
// Depth-first through the actions of a QMenuBar or QMenu in order: an action whose Tag matches is the
// answer at once, otherwise its submenu is searched before the next action; nullptr when none.
QAction* FindMenuItemByTag(const QWidget* Menu, int32_t Tag);
// The index of the first page whose Tag matches; -1 when none, when there are no pages, or for nullptr.
int32_t PageIndexByTag(const QTabWidget* PageControl, int32_t Tag);

// The caption of Component's owner: the tab text of the tab page that holds Component (Component itself
// when it is a page) within its window; outside tab pages the title of its parent's window. Empty when
// Component is nullptr or has no parent.
QString GetOwnerCaption(const QWidget* Component);

// For every child widget of Control in order (Control itself, and child windows, are not changed): the
// kinds that take their parent's font - buttons except radio buttons, check boxes, edits, date and time
// edits, memos, labels, group boxes, frames and plain widgets (panels, containers, tab pages), tool bars,
// tab widgets and their tab bars and page stacks, table views (grids), forms - follow their parent's font
// when Value is True (setFont(QFont())) and keep their present font as their own when it is False. Other
// kinds (radio buttons, combo boxes, list and tree views, spin boxes, progress bars) keep their font
// setting; the children of every child are visited in turn.
void SetParentFontTree(QWidget* Control, bool Value);

// A combo box of column names grows with its longest entry up to 1/Share of its screen's available width;
// a longer name is cut in the box (its list shows as much as the screen holds), so that Share such boxes
// side by side stay on the screen whatever the names.
void LimitNameBoxWidth(QComboBox* Box, int Share);

// A text of the data (a caption, a column name) in a line edit: shown cut as every shown name is
// (core/DrawnText.h), or at MaxShown UTF-16 code units where told, given back whole while the edit still
// shows it so, else as the user typed it.
class TShownText {
public:
    void Show(QLineEdit& Edit, const std::string& Whole, int MaxShown = MaxDrawnTextLength);
    std::string Text(const QLineEdit& Edit) const;
    // The edit still shows the text as Show put it there.
    bool Unchanged(const QLineEdit& Edit) const;

private:
    std::string FWhole;
    QString FShown;
};

// Settings routines; EnsureIniFile, IniReadFloat, IniWriteFloat and IniEraseSection are core's
// (core/IniFile.h). ReleaseIniFile ends a group of reads or writes; the object stays open for the rest of
// the run, so it does nothing.
inline void ReleaseIniFile(std::unique_ptr<TqvrIniFile>& Ini) { static_cast<void>(Ini); }

}  // namespace kx
