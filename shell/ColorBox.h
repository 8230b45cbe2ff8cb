#pragma once

// Colour choosers that keep program colour values (0x00BBGGRR, or a system colour with the high bit): a
// value is turned into a QColor only to paint it, so a system colour stays a system colour when it comes
// back unchanged.

#include <QComboBox>
#include <QFrame>

#include <utility>
#include <vector>

#include "shell/KxFont.h"

namespace kx {

// A drop-down list of the toolkit's named colours, each with a swatch, and a last "Custom" entry that holds
// any other value it was given.
class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(QWidget* Parent = nullptr);

    // The named colours in list order with their names.
    static const std::vector<std::pair<TColor, const char*>>& NamedColors();

    // The colour of the selected entry.
    TColor Selected() const;
    // Selects the entry of a named colour, or puts Color into the custom entry and selects that.
    void Select(TColor Color);

signals:
    // The user chose an entry.
    void ColorChosen(TColor Color);

private:
    void SetCustom(TColor Color);
    int FCustomIndex = 0;
};

// A framed panel showing one colour, with an optional caption; a left click emits clicked().
class TColorPanel : public QFrame {
    Q_OBJECT

public:
    explicit TColorPanel(QWidget* Parent = nullptr, const QString& Caption = QString());

    TColor Color() const { return FColor; }
    void SetColor(TColor Color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TColor FColor = clBlack;
    QString FCaption;
};

}  // namespace kx
