#include <QApplication>

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widget tests run without a display unless the caller asked for a platform (the xvfb runs do).
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
