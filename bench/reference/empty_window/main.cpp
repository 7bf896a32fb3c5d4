// SPDX-License-Identifier: MIT
// Start-up reference: the program's window (same place, size and title) with nothing drawn in it
// but its background.

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Form1"_s);
    window.setGeometry(255, 80, 487, 498);
    window.show();
    return app.exec();
}
