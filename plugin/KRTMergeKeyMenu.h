#pragma once

#include <QVariantList>

#include <functional>

class QAction;
class QMenu;

// The merge-key pull-down of the message editors: the host's merge-key catalogue as a menu
// tree, behind a title entry ("pullDown.MergeKeys") and the individual salutation. Every
// leaf carries its token identifier as data.
class KRTMergeKeyMenu
{
public:
    using Selected = std::function<void(QAction*)>;

    // The catalogue "GWMergeKeys" of the host's views bundle; empty when there is none.
    static QVariantList catalogue();
    static QMenu* mergeKeyMenu(const Selected& selected);
    // One level of the catalogue and everything below it.
    static QMenu* menuForMergeKeysFromArray(const QVariantList& array, const Selected& selected);
};
