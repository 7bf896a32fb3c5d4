// SPDX-License-Identifier: MIT
#pragma once

#include "DescriptionFault.h"

#include <QList>
#include <QString>

class QByteArray;
class TForm;

/*!
    Reads a window's description into the window itself. The description is a Qt Designer form
    embedded as the resource ":/forms/<CLASS NAME IN CAPITALS>.ui"; its top-level widget is the
    window, named as the class without its leading T (Form1 for TForm1), its controls become the
    window's children, its control references and events are bound to the window class's
    properties and handlers of the same names. Every stored property must be one the window or
    control has, with a value that reads exactly as its type; enumerations and sets by the names
    of their values. Every control is placed by its geometry: a layout is refused.
*/
class TFormLoader
{
public:
    //! The name Qt Designer gives a window of class \a className, and the class of its form.
    static QString windowName(const QString &className);
    //! Where the description of the window class \a className is embedded.
    static QString descriptionPath(const QString &className);

    /*!
        Loads the description of \a form's class into \a form. Returns false, leaving the window
        empty, when there is none and RequireDerivedFormResource is false; raises EResNotFound
        when there is none and it is true, and EReadError when the description cannot be read or
        does not match the window class.
    */
    static bool load(TForm &form);

    /*!
        Builds \a form from \a description, its class's compiled form (which begins with the
        signature "TPF0") or, where a reader of them is given (setDescriptionReader()), a Qt
        Designer form of its class; \a source names the description in messages.
        Raises EReadError on any fault, leaving in \a form the controls built before it (they go
        with the window).
    */
    static void build(TForm &form, const QByteArray &description, const QString &source);

    /*!
        Builds \a form from \a description, a Qt Designer form, as build() does, and returns each
        fault that stops it (none when it builds), for a build's messages. \a header names the
        file that declares the window class's references, in the faults' hints. When it builds
        and \a compiled is given, the window's compiled form is stored there. Defined by the
        toolkit_descriptions library, with the builder.
    */
    static QList<DescriptionFault> check(TForm &form,
                                         const QByteArray &description,
                                         const QString &header,
                                         QByteArray *compiled = nullptr);

    //! A reader of Qt Designer's descriptions, as build() takes them.
    using DescriptionReader
        = void (*)(TForm &form, const QByteArray &description, const QString &source);
    /*!
        Gives build() \a reader for descriptions that are not compiled. The program reads only
        its compiled form and has none: without one, such a description is refused. The
        toolkit_xml_descriptions library gives Qt Designer's builder to the tools and tests that
        link it. Returns the reader it replaces.
    */
    static DescriptionReader setDescriptionReader(DescriptionReader reader);
};
