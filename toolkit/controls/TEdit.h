// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

//! A one-line text field.
class TEdit : public QLineEdit
{
    Q_OBJECT
    // How Qt Designer offers a new one: its tool tip, size, caption and whether it holds controls.
    Q_CLASSINFO("Description", "A one-line text field")
    Q_CLASSINFO("DefaultSize", "80,21")
    Q_CLASSINFO("NewCaptionIsName", "true")
    //! Longest text the user may enter; 0 sets no limit. It is QLineEdit's own maximum length,
    //! read and written with 0 for none.
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    //! QLineEdit's maxLength, the same limit as MaxLength: Qt Designer offers only the latter.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength DESIGNABLE false)
    //! Whether typed letters keep their case or are turned to upper or lower case.
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE setCharCase)

public:
    enum TEditCharCase { ecNormal, ecUppercase, ecLowercase };
    Q_ENUM(TEditCharCase)

    Q_INVOKABLE explicit TEdit(QWidget *parent = nullptr);

    int MaxLength() const;
    //! Named so because Qt Designer and uic write a property Name through setName(): another
    //! name makes Designer save MaxLength as a dynamic property. It sets QLineEdit's one limit,
    //! with 0 for none where QLineEdit's own would admit no text.
    void setMaxLength(int length);
    TEditCharCase CharCase() const { return m_charCase; }
    void setCharCase(TEditCharCase charCase);

signals:
    //! The text has changed, by the user or by the program.
    void Change();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyCharCase();

    TEditCharCase m_charCase = ecNormal;
};
