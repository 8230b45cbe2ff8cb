#pragma once

#include <QMainWindow>

namespace kx {

// The main window of the program.
class TKxMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TKxMainForm(QWidget* parent = nullptr);
};

}  // namespace kx
