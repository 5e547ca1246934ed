/*
 * Fills a two-column list with one row per phone, using the list and failure logging of
 * DLContactDetailTab.
 */
#include "DLContactPhonesTabView.h"

#include "DLException.h"
#include "GWContact.h"
#include "GWPhone.h"

#include <QTreeWidget>

DLContactPhonesTabView::DLContactPhonesTabView(QWidget* parent)
    : DLContactDetailTab(windowText("MainWindow.Phones"),
                         {windowText("MainWindow.PhoneLabel"), windowText("MainWindow.PhoneNumber")},
                         QStringLiteral("phoneList"), parent)
{ }

void DLContactPhonesTabView::fillList(GWContact* contact)
{
    try {
        for (GWPhone* phone : contact->phones()) {
            // A phone may have no label; its row then has an empty first column.
            const GWLabel* label = phone->label();
            new QTreeWidgetItem(list(), {label ? label->name() : QString(), phone->phoneNumber()});
        }
    } catch (const DLException& e) {
        // A read failure is logged, and rows already added stay.
        logReadFailure("phones", e.reason());
    }
}
