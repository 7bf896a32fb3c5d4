// SPDX-License-Identifier: MIT
// Gives TFormLoader Qt Designer's builder for descriptions that are not compiled, in every
// executable that links toolkit_xml_descriptions (the tools, the tests): an object of its own,
// linked whole, so that no call has to name it.
#include "FormBuilder.h"
#include "TFormLoader.h"

namespace {

void buildFromXml(TForm &form, const QByteArray &description, const QString &source)
{
    FormBuilder(form, source).build(description);
}

const bool given = [] {
    TFormLoader::setDescriptionReader(&buildFromXml);
    return true;
}();

} // namespace
