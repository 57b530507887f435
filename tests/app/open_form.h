// SPDX-License-Identifier: GPL-3.0-or-later
// The main form of a window test, shown and active.
#pragma once

#include <memory>

#include <QApplication>
#include <QTest>

#include "app/form/form1.h"

// Makes the main form, shows it and waits until it is the active window. A closed form must not
// end the test program's event handling. Call as ASSERT_NO_FATAL_FAILURE(Open_form(form)).
inline void Open_form(std::unique_ptr<TForm1>& form)
{
    QApplication::setQuitOnLastWindowClosed(false);
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
}
