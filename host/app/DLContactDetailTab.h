#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class DLPObject;
class GWContact;
class QTreeWidget;

// A tab of the contact detail: one list of rows under column headers.
class DLContactDetailTab : public QWidget
{
    Q_OBJECT
public:
    DLContactDetailTab(const QString& title, const QStringList& headers, const QString& listName, QWidget* parent);

    // The rows of the contact (none for another object).
    Q_INVOKABLE void setModel(DLPObject* model);
    // The rows again, as the contact now has them, the list scrolled where it was.
    Q_INVOKABLE void refreshModel();

    // The first two columns of each row, joined by the separator.
    QStringList shownLines(const QString& separator) const;

protected:
    // Adds the contact's rows to the empty list.
    virtual void fillList(GWContact* contact) = 0;
    QTreeWidget* list() const { return m_list; }
    // A text of the database window's table.
    static QString windowText(const char* key);
    // The tab stays empty when the database cannot be read; the log says why.
    static void logReadFailure(const char* what, const QString& reason);

private:
    QTreeWidget* const m_list;
    QPointer<DLPObject> m_model;
};
