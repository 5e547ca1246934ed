#pragma once

#include <QString>
#include <QVariantList>

// Entries of the host's contextual-menu configuration: the value "MCContextualMenuConfiguration"
// in the host's machine-local preferences, a list of {"Classname", "MenuItems": [...]}.
// An item has "DisplayString", "ItemDescription", "Classname" and "SelectorName"; a
// separator has "MenuItemType" "SeparatorItem" and "DisplayString" of 20 hyphens.
// A class without an entry, an item already there (add) or missing (remove) changes nothing.
class KRTContextualMenuManager
{
public:
    enum Option { AtTop = 1, WithSeparator = 2 };

    static QString configurationKey();

    // At the end of the class's menu, or at the top with AtTop; WithSeparator puts a
    // separator between the item and the rest.
    static void addMenuItemToContextualMenuForClassNamed(const QString& className, const QString& displayString,
                                                         const QString& itemDescription, const QString& selectorName,
                                                         int options);
    // With `removeSeparatorItems`, also the separator next to it (before it, else after
    // it unless that one is last).
    static void removeMenuItemFromContextualMenuForClassNamed(const QString& className, const QString& selectorName,
                                                              bool removeSeparatorItems);

    static QVariantList configuration();
    static void setConfiguration(const QVariantList& configuration);
};
