// SPDX-License-Identifier: MIT
// A plain Qt program that starts as the program does (its widgets, one window shown, the event
// loop), and ends at once: what it writes is what Qt writes of its own start. A fatal message
// is marked, and ends it with 3, instead of abort() and a core dump.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtHandler = nullptr;

void markFatalMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, text);
        return;
    }
    std::fputs("<fatal message>\n", stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace

int main(int argc, char **argv)
{
    qtHandler = qInstallMessageHandler(markFatalMessages);
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
