#pragma once

#include "DLContactDetailTab.h"

// The contact detail's Phones tab: label and number of each phone, in the contact's order.
class DLContactPhonesTabView : public DLContactDetailTab
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DLContactPhonesTabView(QWidget* parent = nullptr);

    // One "label: number" line per row.
    QStringList shownLines() const { return DLContactDetailTab::shownLines(QStringLiteral(": ")); }

protected:
    void fillList(GWContact* contact) override;
};
