/*
 * Translates the texts of widgets, menus and actions in place, using the text already there as the
 * key. The public functions settle table and bundle once in a Lookup, which then goes by reference
 * through the whole recursion. localizeWidget() picks the handling by widget type and descends
 * into child widgets, while localizeMenu() and localizeAction() call each other for submenus.
 * Since the translation overwrites the key, a second run looks up the translated text instead.
 */
#include "QWidgetKRF.h"

#include <DLBundle.h>
#include <TKSegmentedControl.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QVariant>

namespace {

// The settled table and bundle as a callable. Without a bundle it returns its argument, so the
// walk still runs but the texts stay the same.
struct Lookup
{
    QString table;
    DLBundle* bundle = nullptr;

    // Empty texts are no keys; a missing key answers itself.
    QString operator()(const QString& text) const
    {
        if (text.isEmpty() || !bundle)
            return text;
        return bundle->localizedString(text, QString(), table);
    }
};

// Climbs from the receiver through its QObject parents and takes the first bundle found, so the
// nearest one wins. Gives nullptr for a null receiver or when the chain ends without a bundle.
DLBundle* bundleForReceiver(const QObject* receiver)
{
    for (const QObject* object = receiver; object; object = object->parent()) {
        if (DLBundle* bundle = DLBundle::bundleForObject(object))
            return bundle;
    }
    return nullptr;
}

Lookup lookupFor(const QObject* receiver, const QString& table, DLBundle* bundle)
{
    return {table.isEmpty() ? QStringLiteral("localizable") : table, bundle ? bundle : bundleForReceiver(receiver)};
}

void localizeMenu(QMenu* menu, const Lookup& lookup);

void localizeAction(QAction* action, const Lookup& lookup)
{
    if (!action || action->isSeparator())
        return;
    action->setText(lookup(action->text()));
    if (QMenu* submenu = action->menu())
        localizeMenu(submenu, lookup);
}

void localizeMenu(QMenu* menu, const Lookup& lookup)
{
    if (!menu)
        return;
    menu->setTitle(lookup(menu->title()));
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // A submenu's own action carries its title; localizing both would look it up twice.
        if (action->menu()) {
            localizeMenu(action->menu(), lookup);
            continue;
        }
        localizeAction(action, lookup);
    }
}

void localizeItemView(QAbstractItemView* view, const Lookup& lookup)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (!title.isEmpty())
            model->setHeaderData(column, Qt::Horizontal, lookup(title));
    }
    if (view->property("tag").toInt() != 1)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QVariant value = model->data(index, Qt::DisplayRole);
            // Numbers, dates and other non-string values keep their type, since only strings are
            // written back.
            if (value.typeId() == QMetaType::QString)
                model->setData(index, lookup(value.toString()), Qt::DisplayRole);
        }
    }
}

// Handles one widget and, for containers, its children. The kinds with a return are finished by
// their own texts, so their inner child widgets, such as a combo box's line edit, are not visited;
// group boxes, tab widgets and unknown kinds fall through to the child loop.
void localizeWidget(QWidget* widget, const Lookup& lookup)
{
    if (!widget)
        return;
    if (widget->isWindow() && !widget->windowTitle().isEmpty())
        widget->setWindowTitle(lookup(widget->windowTitle()));

    if (auto* segments = qobject_cast<TKSegmentedControl*>(widget)) {
        for (int i = 0; i < segments->segmentCount(); ++i)
            segments->setLabel(lookup(segments->label(i)), i);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(lookup(label->text()));
        return;
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const bool searchField = field->isClearButtonEnabled() || field->property("searchField").toBool();
        if (!searchField)
            field->setText(lookup(field->text()));
        field->setPlaceholderText(lookup(field->placeholderText()));
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(lookup(button->text()));
        const QString alternate = button->property("alternateTitle").toString();
        if (!alternate.isEmpty())
            button->setProperty("alternateTitle", lookup(alternate));
        // Both button classes have their own menu() and their base has none, hence the two casts;
        // a button without a menu passes nullptr, which localizeMenu() ignores.
        if (auto* tool = qobject_cast<QToolButton*>(button))
            localizeMenu(tool->menu(), lookup);
        else if (auto* push = qobject_cast<QPushButton*>(button))
            localizeMenu(push->menu(), lookup);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, lookup(combo->itemText(i)));
        return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        localizeItemView(view, lookup);
        return;
    }
    // No return here: the content inside the box or the tab pages still has to be walked.
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(lookup(box->title()));
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, lookup(tabs->tabText(i)));
    }
    // Direct children only, because the recursion covers the deeper levels; a recursive search
    // would translate nested widgets more than once.
    const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Menus are reached through their buttons and actions, windows are not part of the view.
        if (qobject_cast<QMenu*>(child) || child->isWindow())
            continue;
        localizeWidget(child, lookup);
    }
}

} // namespace

void krtLocalizeWithTable(QWidget* receiver, const QString& table, DLBundle* bundle)
{
    // A QMenu may arrive as a plain QWidget pointer. Its texts sit in title and actions rather
    // than child widgets, so it goes to the menu overload.
    if (auto* menu = qobject_cast<QMenu*>(receiver)) {
        krtLocalizeWithTable(menu, table, bundle);
        return;
    }
    localizeWidget(receiver, lookupFor(receiver, table, bundle));
}

void krtLocalizeWithTable(QMenu* receiver, const QString& table, DLBundle* bundle)
{
    localizeMenu(receiver, lookupFor(receiver, table, bundle));
}

void krtLocalizeWithTable(QAction* receiver, const QString& table, DLBundle* bundle)
{
    localizeAction(receiver, lookupFor(receiver, table, bundle));
}
