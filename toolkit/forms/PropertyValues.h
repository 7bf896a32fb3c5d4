// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariant>

struct DescriptionValue;
class QMetaProperty;

//! Why a stored value cannot be applied: a reason for the user, naming the value.
struct ValueRefused
{
    QString reason;
};

/*!
    The values Qt Designer stores, each read by the reader of its element (<number>, <rect>,
    <font>, ...) as the type of the property it is stored for, exactly: a text that does not read
    whole as its type, a component out of its range, an element or attribute the reader does not
    know, or an element of another type than the property's, is refused with ValueRefused.
*/
namespace PropertyValues {

//! How a message shows \a value: `the number "23px"`, or `a rect` for a value made of elements.
QString shown(const DescriptionValue &value);

//! \a value read as the type of \a property of a \a className; enumerations and sets by the
//! names of their values, alone or qualified as Qt Designer writes them.
QVariant read(const DescriptionValue &value, const QMetaProperty &property, const char *className);

//! The text of a <string> or <cstring> (an event's handler, a label's buddy).
QString readName(const DescriptionValue &value);

//! Whether the stored string is an event's handler: a property "On<Event>" the class does not
//! declare.
//! Inline: the compiled form's reader checks it too, without the readers of Designer's values.
inline bool isEventName(const QString &property)
{
    return property.size() > 2 && property.startsWith(QLatin1StringView("On"))
           && property.at(2).isUpper();
}

} // namespace PropertyValues
