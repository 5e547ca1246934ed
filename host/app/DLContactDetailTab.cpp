#include "DLContactDetailTab.h"

#include <QTreeWidget>
#include <QVBoxLayout>

DLContactDetailTab::DLContactDetailTab(const QString& title, const QStringList& headers, const QString& listName,
                                       QWidget* parent)
    : QWidget(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_list->setObjectName(listName);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(headers);
    layout->addWidget(m_list);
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
