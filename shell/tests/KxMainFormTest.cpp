#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/KxMainForm.h"

TEST(KxMainForm, OpensAWindowTitledKurvex)
{
    kx::TKxMainForm form;
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kurvex"));
}
