// The reference of the start-up benchmark: a bare Qt program that shows an empty main window.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(900, 640);
    window.show();
    return QApplication::exec();
}
