#include "shell/QvrEditNum.h"

#include <QKeyEvent>

#include <cmath>

#include "core/NumberText.h"
#include "shell/MessageBoxes.h"
#include "shell/Responders.h"

namespace kx {

TqvrEditNum::TqvrEditNum(QWidget* Parent) : QLineEdit(Parent)
{
    // textChanged comes for the user's edits and for texts set by the program alike; isModified() tells them
    // apart (setText clears it, an edit by the user sets it).
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

bool TqvrEditNum::IsAcceptedChar(QChar Char, char Separator)
{
    const char16_t Code = Char.unicode();
    // Control characters: Backspace, Enter, Escape, Tab and the Ctrl shortcuts (copy, paste, undo), and DEL,
    // which some keyboards send with the Delete key.
    if (Code < 32 || Code == 127) return true;
    if (Code >= u'0' && Code <= u'9') return true;
    return Code == u'+' || Code == u'-' || Code == u'E' || Code == u'e' ||
           Code == static_cast<char16_t>(static_cast<unsigned char>(Separator));
}

bool TqvrEditNum::IsIncompleteText(const QString& Text, char Separator)
{
    if (Text.isEmpty()) return true;
    const QChar Sep = QChar::fromLatin1(Separator);
    if (Text.size() == 1 && (Text[0] == u'+' || Text[0] == u'-' || Text[0] == Sep)) return true;
    const QChar Last = Text.back();
    return Last == u'+' || Last == u'-' || Last == u'E' || Last == u'e';
}

QString TqvrEditNum::RangeMessage(Extended Min, Extended Max)
{
    const char Sep = DecimalSeparator();
    return QStringLiteral("Value not in the Range:\r\n") +
           QString::fromStdString(FormatGeneralFloat(Min, 15, Sep)) + QStringLiteral(" to ") +
           QString::fromStdString(FormatGeneralFloat(Max, 15, Sep)) + QStringLiteral(".");
}

void TqvrEditNum::keyPressEvent(QKeyEvent* Event)
{
    // A Ctrl shortcut (Ctrl+A, Ctrl+V ...) is a control character, whatever text the platform reports for it;
    // Ctrl together with Alt is AltGr on some keyboards and types a character.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers();
    const bool Shortcut =
        (Modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(Modifiers & Qt::AltModifier);
    const char Separator = DecimalSeparator();
    for (QChar Char : Shortcut ? QString() : Event->text()) {
        if (!IsAcceptedChar(Char, Separator)) {
            Event->accept();
            Beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

TqvrEditNum::TextCheck TqvrEditNum::ReadText(Extended& Value) const
{
    const QString number = text().trimmed();
    if (IsIncompleteText(number, DecimalSeparator())) return TextCheck::Incomplete;
    Extended read = 0;
    try {
        read = Str2Float(number.toStdString());
    } catch (const ConversionError&) {
        return TextCheck::NoNumber;
    }
    // Str2Float also reads "Nan", which no bound can hold; it is no number for this edit.
    if (std::isnan(read)) return TextCheck::NoNumber;
    Value = read;
    return read < Min || read > Max ? TextCheck::OutOfRange : TextCheck::InRange;
}

bool TqvrEditNum::OutOfRange() const
{
    Extended value = 0;
    return ReadText(value) == TextCheck::OutOfRange;
}

void TqvrEditNum::Change()
{
    if (isModified()) {
        Extended value = 0;
        switch (ReadText(value)) {
            case TextCheck::NoNumber: Beep(); return;
            case TextCheck::OutOfRange:
                // A modal box: its loop may close the editor of a grid cell meanwhile (the cell keeps its
                // value, see OutOfRange); the application object keeps this edit alive until its key has been
                // handled.
                qvrErrorMsg(RangeMessage(Min, Max));
                return;
            case TextCheck::Incomplete:
            case TextCheck::InRange: break;
        }
    }
    emit NumChanged();
}

}  // namespace kx
