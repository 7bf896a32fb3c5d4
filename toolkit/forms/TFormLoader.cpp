// SPDX-License-Identifier: MIT
#include "TFormLoader.h"

#include "BundledFonts.h"
#include "Exception.h"
#include "FormBuilder.h"
#include "FormRecorder.h"
#include "FormStream.h"
#include "FormStreamReader.h"
#include "TForm.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString TFormLoader::windowName(const QString &className)
{
    return className.size() > 1 && className.startsWith(u'T') ? className.mid(1) : className;
}

QString TFormLoader::descriptionPath(const QString &className)
{
    return u":/forms/%1.ui"_s.arg(className.toUpper());
}

bool TFormLoader::load(TForm &form)
{
    const QString className = QString::fromLatin1(form.metaObject()->className());
    const QString path = descriptionPath(className);
    QFile file(path);
    if (!file.exists()) {
        if (RequireDerivedFormResource) {
            throw EResNotFound(
                u"Form resource %1 not found. For resourceless forms CreateNew constructor must be "
                "used. See the global variable RequireDerivedFormResource."_s.arg(className));
        }
        qDebug("Note: Form resource %s not found; the window is built empty.",
               qPrintable(className));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(
            u"The window description %1 cannot be read: %2."_s.arg(path, file.errorString()));
    // Before the description is read: it names the window's font.
    registerBundledFonts();
    build(form, file.readAll(), path);
    return true;
}

void TFormLoader::build(TForm &form, const QByteArray &description, const QString &source)
{
    if (FormStream::isFormStream(description))
        FormStreamReader(form, source).build(description);
    else
        FormBuilder(form, source).build(description);
}

QList<DescriptionFault> TFormLoader::check(TForm &form,
                                           const QByteArray &description,
                                           const QString &header,
                                           QByteArray *compiled)
{
    registerBundledFonts();
    FormRecorder recorder(form.metaObject()->className());
    try {
        FormBuilder builder(
            form, descriptionPath(QString::fromLatin1(form.metaObject()->className())), header);
        if (compiled)
            builder.setRecorder(&recorder);
        builder.build(description);
    } catch (const EDescriptionError &error) {
        return error.faults();
    }
    if (compiled)
        *compiled = recorder.finish();
    return {};
}
