// SPDX-License-Identifier: MIT
// The build's check of the window description: builds the description embedded in this tool
// (with the resource files it names) into a TForm1, as the program does when it starts, and
// writes each fault as a compiler writes a diagnostic, one line each, naming the file the
// developer edits:
//
//   brisquel_check_description DESCRIPTION HEADER [COMPILED]
//
// DESCRIPTION is the path of the description as the messages name it (the file embedded), HEADER
// the file that declares TForm1's control references. When it builds, the window's compiled form,
// which the program embeds and reads, is written to COMPILED. Ends with 0 when the description
// builds (and its compiled form is written), 1 when it does not, 2 when it is started otherwise.
#include "Brisquel_Unit.h"
#include "TFormLoader.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void writeLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    // The window is never shown: no display is needed to check it. Qt for Windows, built into the
    // tool, brings the minimal platform for that.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "minimal");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        writeLine(u"usage: brisquel_check_description DESCRIPTION HEADER [COMPILED]"_s);
        return 2;
    }
    const QString &path = arguments.at(1);
    QFile file(TFormLoader::descriptionPath(u"TForm1"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        writeLine(u"%1: error: the description embedded in the check cannot be read: %2"_s.arg(
            path, file.errorString()));
        return 1;
    }
    TForm1 form;
    QByteArray compiled;
    const QList<DescriptionFault> faults
        = TFormLoader::check(form, file.readAll(), arguments.at(2), &compiled);
    for (const DescriptionFault &fault : faults)
        writeLine(fault.diagnostic(path));
    if (!faults.isEmpty())
        return 1;
    if (arguments.size() == 4) {
        QSaveFile output(arguments.at(3));
        if (!output.open(QIODevice::WriteOnly) || output.write(compiled) != compiled.size()
            || !output.commit()) {
            writeLine(u"%1: error: the compiled form cannot be written to %2: %3"_s.arg(
                path, arguments.at(3), output.errorString()));
            return 1;
        }
    }
    return 0;
}
