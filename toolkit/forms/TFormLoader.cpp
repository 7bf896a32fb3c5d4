// SPDX-License-Identifier: MIT
#include "TFormLoader.h"

#include "BundledFonts.h"
#include "Exception.h"
#include "FormStream.h"
#include "FormStreamReader.h"
#include "TForm.h"

#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

// Takes off one leading T when something follows it: TForm1 gives Form1, while a lone "T" and a
// name that starts otherwise come back unchanged.
QString TFormLoader::windowName(const QString &className)
{
    return className.size() > 1 && className.startsWith(u'T') ? className.mid(1) : className;
}

QString TFormLoader::descriptionPath(const QString &className)
{
    // The whole class name is put in capitals, its T included, so TForm1 is looked for at
    // ":/forms/TFORM1.ui". A resource embedded under another case is not found.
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
        // Reached only with RequireDerivedFormResource false. The false returned below is then the
        // caller's one sign that nothing was built.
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

namespace {
// Set by the initialisation of toolkit_xml_descriptions's object, where it is linked: constant
// initialised, so before any such.
constinit TFormLoader::DescriptionReader descriptionReader = nullptr;
} // namespace

TFormLoader::DescriptionReader TFormLoader::setDescriptionReader(DescriptionReader reader)
{
    // The reader replaced is handed back so that a caller can put it in place again; passing
    // nullptr makes build() refuse uncompiled descriptions.
    return std::exchange(descriptionReader, reader);
}

void TFormLoader::build(TForm &form, const QByteArray &description, const QString &source)
{
    // The signature is tested first, so a compiled form goes to FormStreamReader even where a
    // description reader is set. With neither a signature nor a reader, the error names both the
    // source and the window class.
    if (FormStream::isFormStream(description))
        FormStreamReader(form, source).build(description);
    else if (descriptionReader)
        descriptionReader(form, description, source);
    else
        throw EReadError(
            u"Error reading the window description %1 of %2: it is not a compiled "
            "form (it does not begin with the signature TPF0), and this program "
            "reads only its compiled form: compile the form again for this "
            "program."_s.arg(source, QString::fromLatin1(form.metaObject()->className())));
}
