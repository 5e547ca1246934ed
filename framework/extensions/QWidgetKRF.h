#pragma once

#include <QString>
#include <QWidget>

class DLBundle;
class QAction;
class QMenu;
class QObject;
class QWidget;

// Replaces the texts of a loaded view hierarchy by their translations; the text a layout put
// into a control is its key. The table defaults to "localizable", the bundle to the one that
// holds the receiver (or the first of its parents that a bundle holds). A key the table lacks
// leaves the text as it was.
//
// Per kind: labels and text fields their text and placeholder (a search field, that is a line
// edit with a clear button or the property "searchField", only its placeholder); buttons their
// text and a dynamic "alternateTitle", then their menu; combo boxes their items; menus their
// title and every item, submenus included; item views their header titles and, when their
// "tag" property is 1, every cell; segmented controls every segment label; group boxes and tab
// widgets their titles; any other widget only its child widgets, in order.
void krtLocalizeWithTable(QWidget* receiver, const QString& table = {}, DLBundle* bundle = nullptr);
void krtLocalizeWithTable(QMenu* receiver, const QString& table = {}, DLBundle* bundle = nullptr);
void krtLocalizeWithTable(QAction* receiver, const QString& table = {}, DLBundle* bundle = nullptr);

// A view built from a compiled layout (a Designer form) and localized from the bundle:
// what a view controller does when it loads its layout by its own name.
template <typename Form> QWidget* krtViewFromLayout(Form& form, DLBundle* bundle, const QString& table = {})
{
    auto* view = new QWidget;
    form.setupUi(view);
    krtLocalizeWithTable(view, table, bundle);
    return view;
}
