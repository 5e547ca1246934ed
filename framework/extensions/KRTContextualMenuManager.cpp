/*
 * Edits the contextual-menu configuration kept in QSettings as a list of maps, one map per class
 * entry. Each edit reads the whole list, changes the item list of one entry and writes everything
 * back through writeBack(). There is no cache and no lock, so an edit works on the list as it was
 * when read. Entries without an item list are passed over and stay as they are.
 */
#include "KRTContextualMenuManager.h"

#include <QSettings>
#include <QVariantMap>

namespace {

const QString kClassname = QStringLiteral("Classname");
const QString kMenuItems = QStringLiteral("MenuItems");
const QString kSelectorName = QStringLiteral("SelectorName");
const QString kMenuItemType = QStringLiteral("MenuItemType");
const QString kSeparatorItem = QStringLiteral("SeparatorItem");

bool isSeparator(const QVariant& item)
{
    // An ordinary item has no "MenuItemType", which reads as an empty string and so does not
    // match.
    return item.toMap().value(kMenuItemType).toString() == kSeparatorItem;
}

qsizetype indexOfSelector(const QVariantList& items, const QString& selectorName)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].toMap().value(kSelectorName).toString() == selectorName)
            return i;
    return -1;
}

bool hasItemList(const QVariantMap& entry)
{
    // Checks the stored type because toList() gives an empty list both for a missing value and for
    // an empty menu; an empty menu does count and can receive items.
    return entry.value(kMenuItems).userType() == QMetaType::QVariantList;
}

// The positions of the entries for `className` that carry an item list, in order.
QList<qsizetype> entriesForClass(const QVariantList& configuration, const QString& className)
{
    // Positions rather than copies, so that writeBack() can put the changed entry back in its own
    // place.
    QList<qsizetype> out;
    for (qsizetype index = 0; index < configuration.size(); ++index) {
        const QVariantMap entry = configuration[index].toMap();
        if (entry.value(kClassname).toString() == className && hasItemList(entry))
            out << index;
    }
    return out;
}

// The configuration and entry are taken by value and changed here as copies; the entry's other
// keys and the other entries are written back unchanged.
void writeBack(QVariantList configuration, qsizetype index, QVariantMap entry, const QVariantList& items)
{
    entry.insert(kMenuItems, items);
    configuration[index] = entry;
    KRTContextualMenuManager::setConfiguration(configuration);
}

} // namespace

QString KRTContextualMenuManager::configurationKey()
{
    return QStringLiteral("MCContextualMenuConfiguration");
}

QVariantList KRTContextualMenuManager::configuration()
{
    return QSettings().value(configurationKey()).toList();
}

void KRTContextualMenuManager::setConfiguration(const QVariantList& configuration)
{
    QSettings settings;
    settings.setValue(configurationKey(), configuration);
    // Writes the change to permanent storage now instead of leaving it to the event loop or the
    // destructor.
    settings.sync();
}

void KRTContextualMenuManager::addMenuItemToContextualMenuForClassNamed(const QString& className,
                                                                        const QString& displayString,
                                                                        const QString& itemDescription,
                                                                        const QString& selectorName, int options)
{
    const QVariantList config = configuration();
    const QList<qsizetype> entries = entriesForClass(config, className);
    if (entries.isEmpty())
        return;
    // Only the first entry of the class is extended, and only that entry is checked for the
    // selector.
    const qsizetype index = entries.first();
    const QVariantMap entry = config[index].toMap();
    QVariantList items = entry.value(kMenuItems).toList();
    if (indexOfSelector(items, selectorName) >= 0)
        return;
    const QVariantMap item{{QStringLiteral("DisplayString"), displayString},
                           {QStringLiteral("ItemDescription"), itemDescription},
                           {kClassname, className},
                           {kSelectorName, selectorName}};
    const QVariantMap separator{{kMenuItemType, kSeparatorItem},
                                {QStringLiteral("DisplayString"), QString(20, QLatin1Char('-'))}};
    const bool atTop = options & AtTop;
    const qsizetype at = atTop ? 0 : items.size();
    items.insert(at, item);
    if (options & WithSeparator)
        items.insert(atTop ? 1 : at, separator);
    writeBack(config, index, entry, items);
}

void KRTContextualMenuManager::removeMenuItemFromContextualMenuForClassNamed(const QString& className,
                                                                             const QString& selectorName,
                                                                             bool removeSeparatorItems)
{
    const QVariantList config = configuration();
    // Unlike adding, this searches the entries of the class in order until one holds the selector.
    for (const qsizetype index : entriesForClass(config, className)) {
        const QVariantMap entry = config[index].toMap();
        QVariantList items = entry.value(kMenuItems).toList();
        const qsizetype p = indexOfSelector(items, selectorName);
        if (p < 0)
            continue;
        // From here on p is the position of the item that followed. In [a, separator, item], p is
        // 2 and the separator is at p - 1; in [item, separator, a], p is 0 and the separator has
        // moved to p itself.
        items.removeAt(p);
        if (removeSeparatorItems && !items.isEmpty()) {
            if (p > 0 && isSeparator(items[p - 1]))
                items.removeAt(p - 1);
            else if (p < items.size() - 1 && isSeparator(items[p]))
                items.removeAt(p);
        }
        writeBack(config, index, entry, items);
        // One call removes one item; a matching item in a later entry of the same class stays.
        return;
    }
}
