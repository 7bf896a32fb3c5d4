// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

//! A caption. It sizes itself to its text and never takes the focus.
class TLabel : public QLabel
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A caption, sized to its text")
    Q_CLASSINFO("DefaultSize", "34,13")
    Q_CLASSINFO("NewCaptionIsName", "true")
    //! When false the label paints its own background instead of letting its parent's show.
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    //! The text, sized to; a description keeps it as the label's text.
    Q_PROPERTY(QString Caption READ text WRITE setCaption DESIGNABLE false)

public:
    Q_INVOKABLE explicit TLabel(QWidget *parent = nullptr);

    bool ParentColor() const { return !autoFillBackground(); }
    void setParentColor(bool parentColor) { setAutoFillBackground(!parentColor); }
    void setCaption(const QString &caption);

    //! Called by the description loader once every property is set.
    Q_INVOKABLE void Loaded();

protected:
    void changeEvent(QEvent *event) override;
};
