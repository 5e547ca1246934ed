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
    // A text of the database window's table.
    static QString windowText(const char* key);
    // The tab stays empty when the database cannot be read; the log says why.
    static void logReadFailure(const char* what, const QString& reason);

private:
    QTreeWidget* const m_list;
};
