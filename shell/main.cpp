#include <QApplication>

#include <clocale>

#include "shell/KxMainForm.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Number text never follows the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    kx::TKxMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
