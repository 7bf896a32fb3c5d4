// SPDX-License-Identifier: MIT
// The window-description builder and the compiled form's reader under libFuzzer: every input,
// a description or a compiled form (told apart by its signature), is built into a payment window,
// which is shown, painted and taken down. A refusal (EReadError) is a right answer; a crash, a
// sanitizer's report, a leak, a hang or a run out of memory is a fault of the builder.
#include "Brisquel_Unit.h"
#include "Exception.h"
#include "TApplication.h"
#include "TFormLoader.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <sanitizer/lsan_interface.h>

using namespace Qt::StringLiterals;

namespace {

// What Qt writes about an input (a layout that cannot hold its items, an image too large to
// paint) tells nothing that the run does not, and writing it slows every input down. Qt's critical
// and fatal messages are written.
void writeSeriousMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Allocations made while one lives are not reported as leaks.
struct LeaksNotLookedFor
{
    LeaksNotLookedFor() { __lsan_disable(); }
    ~LeaksNotLookedFor() { __lsan_enable(); }
    LeaksNotLookedFor(const LeaksNotLookedFor &) = delete;
    LeaksNotLookedFor &operator=(const LeaksNotLookedFor &) = delete;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's application object is there, as in every program of the toolkit (it routes
    // Qt's messages); the widgets are a plain QApplication, which lets an exception out of an
    // event handler end the run instead of showing a message box.
    Q_UNUSED(Application.Running());
    // libFuzzer ends the process with exit(), after Qt's own static data may be gone: the widgets
    // live to the end of the process, never destroyed, as a program's do when it calls exit().
    static const QApplication *const widgets = new QApplication(*argc, *argv);
    Q_UNUSED(widgets);
    if (!qEnvironmentVariableIsSet("BRISQUEL_FUZZ_QT_MESSAGES"))
        qInstallMessageHandler(writeSeriousMessages);
    // What Qt and the system libraries read once for the whole run, before the first input: the
    // font database, the style, the first window's platform resources. fontconfig loses a few
    // hundred bytes of its configuration there once, which is no input's leak.
    {
        const LeaksNotLookedFor once;
        QLabel label(u"Brisquel"_s);
        label.show();
        QCoreApplication::processEvents();
        // Qt keeps the pattern of each fallback font it matches for a character its font lacks,
        // where LeakSanitizer sees it as lost: a character no font has makes it match them all,
        // in the window's font and in Qt's default one.
        for (const QFont &font : {QFont(u"DejaVu Sans"_s, 7), QFont()}) {
            QLabel fallbacks(u"Brisquel \u7875 \U0010FFFD"_s);
            fallbacks.setFont(font);
            fallbacks.show();
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray description(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        const auto form = std::make_unique<TForm1>();
        bool built = true;
        try {
            TFormLoader::build(*form, description, u"(the fuzzer's input)"_s);
        } catch (const EReadError &) {
            built = false;
        }
        if (built) {
            // As the program shows its window: each control laid out at its size (a label's
            // text, rich or plain, is laid out there), the window shown and painted.
            for (QWidget *control : form->findChildren<QWidget *>()) {
                Q_UNUSED(control->sizeHint());
                Q_UNUSED(control->minimumSizeHint());
            }
            form->show();
            QCoreApplication::processEvents(); // the first paint
        }
    }
    // What the window left to be deleted later goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
