#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class DLPObject;
class QTreeWidget;

// The contact detail's Phones tab: label and number of each phone, in the contact's order.
class DLContactPhonesTabView : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DLContactPhonesTabView(QWidget* parent = nullptr);

    Q_INVOKABLE void setModel(DLPObject* model);
    // One "label: number" line per row.
    QStringList shownLines() const;

private:
    QTreeWidget* const m_list;
};
