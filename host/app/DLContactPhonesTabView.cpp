#include "DLContactPhonesTabView.h"

#include "DLBundle.h"
#include "DLException.h"
#include "GWContact.h"
#include "GWPhone.h"

#include <QLoggingCategory>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcPhonesTab, "wrenlo.host.window")

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}
} // namespace

DLContactPhonesTabView::DLContactPhonesTabView(QWidget* parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(text("MainWindow.Phones"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_list->setObjectName(QStringLiteral("phoneList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({text("MainWindow.PhoneLabel"), text("MainWindow.PhoneNumber")});
    layout->addWidget(m_list);
}

void DLContactPhonesTabView::setModel(DLPObject* model)
{
    m_list->clear();
    auto* contact = qobject_cast<GWContact*>(model);
    if (!contact)
        return;
    try {
        for (GWPhone* phone : contact->phones()) {
            const GWLabel* label = phone->label();
            new QTreeWidgetItem(m_list, {label ? label->name() : QString(), phone->phoneNumber()});
        }
    } catch (const DLException& e) {
        qCWarning(lcPhonesTab).noquote() << "Could not read the contact's phones:" << e.reason();
    }
}

QStringList DLContactPhonesTabView::shownLines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        lines << item->text(0) + QStringLiteral(": ") + item->text(1);
    }
    return lines;
}
