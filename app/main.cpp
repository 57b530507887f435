// MIRAFELD: the Fourier transform of a piecewise-linear voltage pulse, shown and computed.
#include <clocale>

#include <QApplication>

#include "app/form1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication has set the user's locale; numbers keep the point as decimal separator.
    std::setlocale(LC_NUMERIC, "C");

    TForm1 Form1;
    Form1.show();
    // The main form starts as the active window (its first activation starts the program),
    // also where no window manager hands out the focus.
    Form1.activateWindow();
    return QApplication::exec();
}
