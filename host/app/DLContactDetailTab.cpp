/*
 * Shows one contact in a flat list whose rows the subclass supplies. setModel() remembers the
 * object, clears the list and passes a GWContact on to fillList(); refreshModel() takes the same
 * path again with the remembered object. Another kind of object, or null, leaves the list empty.
 */
#include "DLContactDetailTab.h"

#include "DLBundle.h"
#include "GWContact.h"

#include <QLoggingCategory>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(lcDetailTab, "wrenlo.host.window")
} // namespace

DLContactDetailTab::DLContactDetailTab(const QString& title, const QStringList& headers, const QString& listName,
                                       QWidget* parent)
    : QWidget(parent)
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_list->setObjectName(listName);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(headers);
    layout->addWidget(m_list);
}

void DLContactDetailTab::setModel(DLPObject* model)
{
    m_model = model;
    m_list->clear();
    if (auto* contact = qobject_cast<GWContact*>(model))
        fillList(contact);
}

void DLContactDetailTab::refreshModel()
{
    // Clearing the list loses its scroll position, so it is read before the refill and set once
    // the rows are back. An object destroyed meanwhile has turned m_model null, and the refresh
    // then empties the list.
    const int scrolled = m_list->verticalScrollBar()->value();
    setModel(m_model);
    m_list->verticalScrollBar()->setValue(scrolled);
}

QStringList DLContactDetailTab::shownLines(const QString& separator) const
{
    QStringList lines;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        lines << item->text(0) + separator + item->text(1);
    }
    return lines;
}

QString DLContactDetailTab::windowText(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}

void DLContactDetailTab::logReadFailure(const char* what, const QString& reason)
{
    qCWarning(lcDetailTab).noquote() << "Could not read the contact's" << QString::fromLatin1(what) + QLatin1Char(':')
                                     << reason;
}
