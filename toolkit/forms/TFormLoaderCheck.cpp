// SPDX-License-Identifier: MIT
// TFormLoader::check(), with the builder it runs: in the library of Qt Designer's descriptions,
// which the program does not link.
#include "BundledFonts.h"
#include "FormBuilder.h"
#include "FormRecorder.h"
#include "TForm.h"
#include "TFormLoader.h"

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
