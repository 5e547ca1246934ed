/*
 * Turns the host's merge-key catalogue into a tree of menus whose leaves report the chosen action
 * to a callback. mergeKeyMenu() reads the catalogue, lets menuForMergeKeysFromArray() build the
 * tree level by level, and puts the title and salutation in front. A missing catalogue gives an
 * empty array, so just these two entries remain.
 */
#include "KRTMergeKeyMenu.h"

#include "KRWrenlo.h"

#include <DLBundle.h>
#include <TKPropertyList.h>

#include <QAction>
#include <QMenu>

QVariantList KRTMergeKeyMenu::catalogue()
{
    DLBundle* views = DLBundle::bundleWithIdentifier(QStringLiteral("com.crmhost.DLViews"));
    const QString path
        = views ? views->pathForResource(QStringLiteral("GWMergeKeys"), QStringLiteral("plist")) : QString();
    return path.isEmpty() ? QVariantList() : TKPropertyList::readFile(path).toList();
}

QMenu* KRTMergeKeyMenu::mergeKeyMenu(const Selected& selected)
{
    QMenu* menu = menuForMergeKeysFromArray(catalogue(), selected);
    auto* title = new QAction(DLLocalizeString(QStringLiteral("KRWrenlo"), QStringLiteral("pullDown.MergeKeys")), menu);
    auto* salutation
        = new QAction(DLLocalizeString(QStringLiteral("KRWrenlo"), QStringLiteral("IndividualSalutation")), menu);
    salutation->setData(QStringLiteral("contact.individualSalutation"));
    QObject::connect(salutation, &QAction::triggered, menu, [selected, salutation] { selected(salutation); });
    // Both entries are inserted before the same original first action, so they end up as title,
    // then salutation. In an empty menu this is null, and insertAction() then appends, with the
    // same resulting order.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    menu->insertAction(first, title);
    menu->insertAction(first, salutation);
    return menu;
}

QMenu* KRTMergeKeyMenu::menuForMergeKeysFromArray(const QVariantList& array, const Selected& selected)
{
    auto* menu = new QMenu;
    DLBundle* labels = DLBundle::bundleForClass(QStringLiteral("DLDocument"));
    for (const QVariant& value : array) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        QString title = labels ? labels->localizedString(name, QString(), QStringLiteral("GWMergeKeys")) : name;

        if (entry.contains(QStringLiteral("children"))) {
            QMenu* submenu = menuForMergeKeysFromArray(entry.value(QStringLiteral("children")).toList(), selected);
            submenu->setTitle(title);
            // addMenu() does not take ownership, so the submenu is made a child here and dies with
            // its parent. Passing its window flags keeps it a popup; setParent() without them
            // would clear the window type.
            submenu->setParent(menu, submenu->windowFlags());
            menu->addMenu(submenu);
            continue;
        }
        const QString identifier = entry.value(QStringLiteral("attribute")).toString();
        // A field the users left unnamed keeps the catalogue's title rather than an empty entry.
        QString fieldName;
        if (KRWrenlo::extraFieldName(identifier, &fieldName) && !fieldName.isEmpty())
            title = fieldName;
        QAction* item = menu->addAction(title);
        item->setData(identifier);
        QObject::connect(item, &QAction::triggered, menu, [selected, item] { selected(item); });
    }
    return menu;
}
