// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

//! A one-line text field.
class TEdit : public QLineEdit
{
    Q_OBJECT
    //! Longest text the user may enter; 0 sets no limit.
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    //! Whether typed letters keep their case or are turned to upper or lower case.
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE setCharCase)

public:
    enum TEditCharCase { ecNormal, ecUppercase, ecLowercase };
    Q_ENUM(TEditCharCase)

    Q_INVOKABLE explicit TEdit(QWidget *parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    //! Hides QLineEdit's own, so that code uic generates for the property MaxLength calls this
    //! one, where 0 means no limit.
    void setMaxLength(int length);
    TEditCharCase CharCase() const { return m_charCase; }
    void setCharCase(TEditCharCase charCase);

signals:
    //! The text has changed, by the user or by the program.
    void Change();

private:
    void applyCharCase();

    int m_maxLength = 0;
    TEditCharCase m_charCase = ecNormal;
};
