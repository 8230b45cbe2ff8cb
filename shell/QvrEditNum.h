#pragma once

// A line edit for one real number between Min and Max.
//
// Typing: a key whose text is one of "+", "-", the digits, "E", "e" or the user's decimal separator passes,
// and so do keys without text (arrows, Delete on most keyboards) and control characters (Backspace, the
// clipboard shortcuts); any other character is dropped with a beep.
//
// Checking: when the user has changed the text (pasting included), the text is read as a number unless it is
// still incomplete (empty, a lone sign or separator, or ending in a sign or exponent letter). A text that is
// no number beeps; a number outside Min..Max shows "Value not in the Range:" with the bounds. A text set by
// the program is never checked.
//
// Reading: blanks, tabs and line ends around the number (a value copied from a table or a line brings them)
// are no part of it; Nan is no number, and an infinity lies outside every range. The check and the owners'
// stores read the text alike (ReadText), so that a text the edit refuses never becomes a value.
//
// NumChanged is the edit's change notification: it is emitted for every change of the text except the
// user's changes that beeped or showed the range box. Owners connect to it rather than to textChanged.

#include <QLineEdit>
#include <QString>

#include "core/Extended.h"

class QKeyEvent;

namespace kx {

class TqvrEditNum : public QLineEdit {
    Q_OBJECT

public:
    explicit TqvrEditNum(QWidget* Parent = nullptr);

    // The largest extended constant of the run-time, 1.1E4932, and its negative.
    static constexpr Extended DefaultMax = 1.1E4932L;

    Extended Max = DefaultMax;
    Extended Min = -DefaultMax;

    // Whether a typed character passes the key filter (Separator: the user's decimal separator).
    static bool IsAcceptedChar(QChar Char, char Separator);
    // Whether the text is still being typed and is not checked yet.
    static bool IsIncompleteText(const QString& Text, char Separator);
    // "Value not in the Range:\r\n" Min " to " Max ".", the bounds in the general format of 15 digits.
    static QString RangeMessage(Extended Min, Extended Max);
    // What the text is to the edit: still being typed, no number, a number outside Min..Max or one inside.
    enum class TextCheck { Incomplete, NoNumber, OutOfRange, InRange };
    // Reads the text as the check does; Value gets the number for OutOfRange and InRange. An owner stores
    // the value of InRange only.
    TextCheck ReadText(Extended& Value) const;
    // Whether the text is a complete number outside Min..Max, the text the range box is shown for. A grid
    // stores no such text into its cell.
    bool OutOfRange() const;

signals:
    void NumChanged();

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Change();
};

}  // namespace kx
