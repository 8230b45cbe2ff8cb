#include "shell/KxMainForm.h"

namespace kx {

TKxMainForm::TKxMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kurvex"));
    resize(900, 640);
}

}  // namespace kx
