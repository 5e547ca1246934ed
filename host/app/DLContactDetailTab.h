#pragma once

#include <QStringList>
#include <QWidget>

class QTreeWidget;

// A tab of the contact detail: one list of rows under column headers.
class DLContactDetailTab : public QWidget
{
    Q_OBJECT
public:
    DLContactDetailTab(const QString& title, const QStringList& headers, const QString& listName, QWidget* parent);

    // The first two columns of each row, joined by the separator.
    QStringList shownLines(const QString& separator) const;

protected:
    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* const m_list;
};
