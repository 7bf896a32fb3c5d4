// SPDX-License-Identifier: MIT
#include "DesignerEdits.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

using namespace Qt::StringLiterals;

namespace {

// Reads the control's font from Designer, changes its size and weight, and writes the whole font
// back, so the family and the other attributes stay as they were. A control or property that
// FormEditor can't find throws before anything is set.
void font(DesignerEditor &editor, const QString &control, int pointSize, bool bold)
{
    auto value = editor.property(control, u"font"_s).value<QFont>();
    // Qt takes only point sizes above zero; the rows pass 8 and 9. A size held in pixels would be
    // replaced by this one.
    value.setPointSize(pointSize);
    // Passing false also sets something: it asks for normal weight, so the window-font row would
    // undo a bold already there.
    value.setBold(bold);
    editor.setProperty(control, u"font"_s, value);
}

// A colour picked in the palette editor: the one role, for every colour group.
void colour(DesignerEditor &editor, const QString &control, QPalette::ColorRole role, QColor value)
{
    // Starts from the palette Designer holds, because the property is written back whole: a fresh
    // QPalette would lose the roles already set on the control.
    auto palette = editor.property(control, u"palette"_s).value<QPalette>();
    // With no group argument the colour also goes to the disabled state, so a disabled Button2
    // would get the same dark red text.
    palette.setColor(role, value);
    editor.setProperty(control, u"palette"_s, palette);
}

} // namespace

// Each row: its name (and its file's), what it is, the words of the refusal it must meet (none: it
// builds and is Designer's window), the words that tell the developer what to change instead,
// and the edit.
const QList<DesignerEdit> &designerEdits()
{
    // Built once, on the first call, and then shared by reference. EditDriver looks a row up by
    // the base name of the form's file and stops at the first match, so names must be unique. They
    // must hold no comma either, since the driver splits its list of rows at commas. The edits
    // capture nothing and each works on the form it is handed, so no row may count on another
    // having run.
    static const QList<DesignerEdit> edits{
        {u"untouched"_s, u"opened and saved"_s, {}, {}, [](DesignerEditor &) {}},
        {u"button-caption"_s,
         u"Button1's caption"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Button1"_s, u"text"_s, u"Ajouter le paiement"_s);
         }},
        {u"edit-text"_s,
         u"a text in Edit1"_s,
         {},
         {},
         [](DesignerEditor &editor) { editor.setProperty(u"Edit1"_s, u"text"_s, u"12,50 €"_s); }},
        {u"window-title"_s,
         u"the window's title"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Form1"_s, u"windowTitle"_s, u"Paiements"_s);
         }},
        {u"button-font"_s,
         u"Button2 in 9 pt bold"_s,
         {},
         {},
         [](DesignerEditor &editor) { font(editor, u"Button2"_s, 9, true); }},
        {u"window-font"_s,
         u"the window's font, 8 pt, for the controls that take their parent's"_s,
         {},
         {},
         [](DesignerEditor &editor) { font(editor, u"Form1"_s, 8, false); }},
        {u"label-font"_s,
         u"Label4 in 9 pt bold"_s,
         {},
         {},
         [](DesignerEditor &editor) { font(editor, u"Label4"_s, 9, true); }},
        {u"panel-colour"_s,
         u"Panel1's background"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             colour(editor, u"Panel1"_s, QPalette::Window, QColor(0xe0, 0xf0, 0xff));
             // Qt fills a widget's background from its palette's Window role only when this is on;
             // the colour alone could go unseen.
             editor.setProperty(u"Panel1"_s, u"autoFillBackground"_s, true);
         }},
        {u"button-colour"_s,
         u"Button2's text colour"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             colour(editor, u"Button2"_s, QPalette::ButtonText, QColor(0xa0, 0, 0));
         }},
        {u"tool-tip"_s,
         u"a tool tip on Button2"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Button2"_s, u"toolTip"_s, u"Envoie les paiements"_s);
         }},
        {u"accessible-name"_s,
         u"Edit1's accessible name"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Edit1"_s, u"accessibleName"_s, u"Montant du paiement"_s);
         }},
        {u"style-sheet"_s,
         u"a style sheet on Button1"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The selector matches Button1 only if its class is QPushButton or derives from it.
             editor.setProperty(u"Button1"_s,
                                u"styleSheet"_s,
                                u"QPushButton { color: #004080; font-weight: bold; }"_s);
         }},
        {u"tab-order"_s,
         u"the payment method before the amount"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The order is handed over whole, not as a swap of two controls: ComboBox1 now stands
             // before Edit1. FormEditor resolves each name first, so an unknown one throws and
             // leaves the old order in place.
             editor.setTabOrder({u"ListBox1"_s,
                                 u"ListBox2"_s,
                                 u"ListBox3"_s,
                                 u"Button2"_s,
                                 u"DateEdit1"_s,
                                 u"ComboBox1"_s,
                                 u"Edit1"_s,
                                 u"Button1"_s});
         }},
        {u"event"_s,
         u"Edit1's OnChange bound to a handler with \"+\""_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The value is the handler's name as a plain string. A name of the On<Event> form is
             // what sets this row apart from Hint below, which the build must refuse.
             editor.addDynamicProperty(u"Edit1"_s, u"OnChange"_s, u"ComboBox1Change"_s);
         }},
        {u"geometry"_s,
         u"Button2 moved and made smaller"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Button2"_s, u"geometry"_s, QRect(260, 300, 200, 60));
         }},
        {u"new-button"_s,
         u"a TButton dropped from the widget box's Brisquel group"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // Designer picks the new control's name, so the next step must use the returned one
             // rather than a fixed name.
             const QString button = editor.drop(u"Brisquel"_s, u"TButton"_s, u"Form1"_s);
             editor.setProperty(button, u"geometry"_s, QRect(251, 400, 229, 30));
         }},
        {u"new-edit"_s,
         u"a TEdit dropped on Panel1"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             const QString edit = editor.drop(u"Brisquel"_s, u"TEdit"_s, u"Panel1"_s);
             // Geometry is relative to the parent, here Panel1: x 115 counts from the panel's left
             // edge, not the window's.
             editor.setProperty(edit, u"geometry"_s, QRect(115, 200, 80, 21));
         }},
        {u"label-widened-centred"_s,
         u"Label4 without AutoSize, widened and centred"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Label4"_s, u"AutoSize"_s, false);
             editor.setProperty(u"Label4"_s, u"geometry"_s, QRect(16, 8, 220, 17));
             // The flags are cast because a QVariant takes an int directly but not a QFlags value:
             // 4 for AlignHCenter and 128 for AlignVCenter give 132.
             editor.setProperty(
                 u"Label4"_s, u"alignment"_s, int(Qt::AlignHCenter | Qt::AlignVCenter));
         }},
        {u"label-word-wrap"_s,
         u"Label3 with word wrap in 60x26"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             editor.setProperty(u"Label3"_s, u"wordWrap"_s, true);
             editor.setProperty(u"Label3"_s, u"geometry"_s, QRect(16, 136, 60, 26));
         }},
        {u"label-longer-text"_s,
         u"Label6's caption made longer"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // Only the caption is set, with no geometry after it, so this row doesn't itself make
             // room for the longer text.
             editor.setProperty(u"Label6"_s, u"text"_s, u"PAIEMENTS DU MOIS EN COURS"_s);
         }},
        {u"label-dropped"_s,
         u"a TLabel dropped from the widget box"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             const QString label = editor.drop(u"Brisquel"_s, u"TLabel"_s, u"Form1"_s);
             editor.setProperty(label, u"geometry"_s, QRect(251, 16, 60, 13));
         }},
        {u"combo-items"_s,
         u"the payment methods as ComboBox1's items"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // Replaces the whole list. FormEditor has Designer read the lines into a scratch
             // combo box, and throws unless it finds all three there.
             editor.setItems(u"ComboBox1"_s, {u"Espèces"_s, u"Chèque"_s, u"Carte"_s});
         }},
        {u"list-items"_s,
         u"two lines in ListBox1"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The ampersand is written plainly here: FormEditor escapes each line for the scratch
             // form's XML, and Designer reads it back as one character.
             editor.setItems(u"ListBox1"_s, {u"Dupont SARL"_s, u"Martin & Fils"_s});
         }},
        {u"button-icon"_s,
         u"an icon from a .qrc on Button1"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The .qrc path is resolved against the form's own directory, so data/ must lie
             // beside the description. The second path is the picture's name inside the resources;
             // if it gives no icon, the edit fails.
             editor.setIcon(u"Button1"_s, u"icon"_s, u"data/edit-icons.qrc"_s, u":/edit/add.png"_s);
         }},
        {u"window-icon"_s,
         u"the same icon as the window's"_s,
         {},
         {},
         [](DesignerEditor &editor) {
             // The property is named windowIcon here, yet the value is still read from the icon
             // property of a scratch push button, then set under this name.
             editor.setIcon(
                 u"Form1"_s, u"windowIcon"_s, u"data/edit-icons.qrc"_s, u":/edit/add.png"_s);
         }},
        {u"dynamic-property"_s,
         u"a string property Hint added to Button1 with \"+\""_s,
         {u"Button1"_s, u"Hint"_s},
         // Which dynamic properties are taken: the events.
         {u"On<Event>"_s},
         [](DesignerEditor &editor) {
             // The edit itself must succeed and be saved; it is the later build that must refuse
             // it, naming both Button1 and Hint.
             editor.addDynamicProperty(u"Button1"_s, u"Hint"_s, u"Ajoute le paiement"_s);
         }},
        {u"qt-check-box"_s,
         u"a Qt check box dropped from the widget box"_s,
         {u"QCheckBox"_s},
         // The toolkit's controls, to use instead.
         {u"TButton"_s},
         [](DesignerEditor &editor) {
             // Group and entry must match the widget box's names exactly. Qt's entry goes by a
             // display name, Check Box, while the toolkit's go by class name, such as TButton.
             const QString box = editor.drop(u"Buttons"_s, u"Check Box"_s, u"Form1"_s);
             editor.setProperty(box, u"geometry"_s, QRect(251, 400, 120, 20));
         }},
    };
    return edits;
}
