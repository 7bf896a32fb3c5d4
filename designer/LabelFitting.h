// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QDesignerFormWindowInterface;

/*!
    Fits each label of a form in Qt Designer to its caption as soon as the form changes, as the
    program fits it when it starts: a caption, word wrap or font set in the property editor (or by
    Undo and Redo) would otherwise show at its old size until the label is next drawn, and a form
    saved before that would store the old size. QLabel tells nothing when its text is set.
*/
class LabelFitting : public QObject
{
    Q_OBJECT

public:
    explicit LabelFitting(QObject *parent);

    //! Follows the changes of \a form.
    void watchForm(QDesignerFormWindowInterface *form);

    //! Fits every label of \a form.
    static void fitLabels(QDesignerFormWindowInterface *form);
};
