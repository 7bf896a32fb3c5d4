// SPDX-License-Identifier: MIT
// Start-up reference: the program's window (same place, size and title) showing one caption.

#include <QApplication>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Form1"_s);
    window.setGeometry(255, 80, 487, 498);
    auto *caption = new QLabel(u"Label1"_s, &window);
    caption->move(24, 24);
    window.show();
    return app.exec();
}
