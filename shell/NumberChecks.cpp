#include "shell/NumberChecks.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/NumberText.h"
#include "shell/MessageBoxes.h"

namespace kx {

namespace {

// A bound as the general format with 15 significant digits shows it.
QString BoundText(Extended x) { return QString::fromStdString(FormatGeneralFloat(x, 15, DecimalSeparator())); }

// "Number not in the range: Min to Max".
QString RangeMessage(Extended Min, Extended Max)
{
    QString text = QString::fromUtf8(rscerrrealnumbernotinrange);
    const QString placeholder = QStringLiteral("%g");
    for (Extended bound : {Min, Max}) {
        const qsizetype at = text.indexOf(placeholder);
        text.replace(at, placeholder.size(), BoundText(bound));
    }
    return text;
}

// The number of a text the user typed or pasted. Str2Float also reads "nan" (stored files may hold it), but a
// NaN is no number the user can mean: it would pass every range test and spoil whatever it reaches.
std::optional<Extended> ReadNumber(const std::string& Text)
{
    try {
        const Extended value = Str2Float(Text);
        if (std::isnan(value)) return std::nullopt;
        return value;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// Text without the blanks and control characters around it.
std::string Trimmed(const std::string& Text)
{
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
    return Text.substr(first, last - first);
}

}  // namespace

bool StrToRealChecked(const QString& Text, Extended& Value, bool ShowMsg, Extended Min, Extended Max)
{
    const std::optional<Extended> number = ReadNumber(Text.toStdString());
    if (!number) {
        if (ShowMsg) qvrErrorMsg(rscerrinvalidnumber);
        return false;
    }
    Value = *number;
    if (Value < Min || Value > Max) {
        if (ShowMsg) qvrErrorMsg(RangeMessage(Min, Max));
        return false;
    }
    return true;
}

bool CheckNumberInRange(const QString& Text, bool ShowMsg, Extended Min, Extended Max)
{
    const std::optional<Extended> number = ReadNumber(Trimmed(Text.toStdString()));
    if (!number) {
        if (ShowMsg) ErrorMsgFont(QString::fromUtf8(rscerrinvalidnumber), nullptr);
        return false;
    }
    if (*number < Min || *number > Max) {
        if (ShowMsg) ErrorMsgFont(RangeMessage(Min, Max), nullptr);
        return false;
    }
    return true;
}

}  // namespace kx
