// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QUiLoader>

class TForm;

/*!
    Reads a window's description into the window itself. The description is a Qt Designer form
    embedded as the resource ":/forms/<CLASS NAME IN CAPITALS>.ui"; its top-level widget is the
    window, named as the class without its leading T (Form1 for TForm1), its controls become the
    window's children, its control references and events are bound to the window class's
    properties and handlers of the same names. Every stored property must be one the window or
    control has, with a value of its type; enumerations and sets by the names of their values.
*/
class TFormLoader : public QUiLoader
{
    Q_OBJECT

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

    QWidget *createWidget(const QString &className,
                          QWidget *parent = nullptr,
                          const QString &name = QString()) override;

private:
    TFormLoader(TForm &form, const QString &description);
    void build(const QByteArray &description);
    void bindReferences();
    void bindEvents();
    [[noreturn]] void fail(const QString &what) const;

    TForm &m_form;
    QString m_description;
    bool m_rootCreated = false;
    QList<QObject *> m_controls;
    QStringList m_problems;
};
