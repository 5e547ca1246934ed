#include "DLContactPhonesTabView.h"

#include "DLBundle.h"
#include "DLException.h"
#include "GWContact.h"
#include "GWPhone.h"

#include <QLoggingCategory>
#include <QTreeWidget>

namespace {

Q_LOGGING_CATEGORY(lcPhonesTab, "wrenlo.host.window")

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}
} // namespace

DLContactPhonesTabView::DLContactPhonesTabView(QWidget* parent)
    : DLContactDetailTab(text("MainWindow.Phones"), {text("MainWindow.PhoneLabel"), text("MainWindow.PhoneNumber")},
                         QStringLiteral("phoneList"), parent)
{
}

void DLContactPhonesTabView::setModel(DLPObject* model)
{
    list()->clear();
    auto* contact = qobject_cast<GWContact*>(model);
    if (!contact)
        return;
    try {
        for (GWPhone* phone : contact->phones()) {
            const GWLabel* label = phone->label();
            new QTreeWidgetItem(list(), {label ? label->name() : QString(), phone->phoneNumber()});
        }
    } catch (const DLException& e) {
        qCWarning(lcPhonesTab).noquote() << "Could not read the contact's phones:" << e.reason();
    }
}
