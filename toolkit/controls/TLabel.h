// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

//! A caption. It never takes the focus, and shows its text as plain text unless told otherwise
//! (textFormat). With AutoSize it sizes itself to its text, in Qt Designer as in the program:
//! on one line to the text's size, with word wrap to the height its lines take at its width.
class TLabel : public QLabel
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A caption, sized to its text")
    Q_CLASSINFO("DefaultSize", "34,13")
    Q_CLASSINFO("NewCaptionIsName", "true")
    //! When false the label paints its own background instead of letting its parent's show.
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    //! When true the label takes the size its text needs; when false it keeps the size it is given.
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    //! The text, sized to; a description keeps it as the label's text.
    Q_PROPERTY(QString Caption READ text WRITE setCaption DESIGNABLE false)

public:
    Q_INVOKABLE explicit TLabel(QWidget *parent = nullptr);

    bool ParentColor() const { return !autoFillBackground(); }
    void setParentColor(bool parentColor) { setAutoFillBackground(!parentColor); }
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setCaption(const QString &caption);

    //! The size AutoSize gives the label for its text, font and word wrap.
    QSize fittedSize() const;

    //! Fits the label to its caption now, where it has AutoSize and its properties are all set:
    //! for an editor that sets its caption, word wrap or alignment, of which QLabel tells nothing.
    void fitToCaption();

    //! Called by the description loader once every property is set.
    Q_INVOKABLE void Loaded();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void settle();
    void fit();
    void fitLater();

    bool m_autoSize = true;
    // Whether every property has been set (Loaded(), or Qt's polish before the first show, where
    // the label is made by Qt Designer or QUiLoader): until then the label keeps its size.
    bool m_settled = false;
    bool m_fitPosted = false;
};
