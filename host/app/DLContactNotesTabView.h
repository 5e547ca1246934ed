#pragma once

#include <QStringList>
#include <QWidget>

class DLPObject;
class QTreeWidget;

// The contact detail's Notes tab: date, title and text of each note, newest first.
class DLContactNotesTabView : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DLContactNotesTabView(QWidget* parent = nullptr);

    Q_INVOKABLE void setModel(DLPObject* model);
    // One "date - title" line per row.
    QStringList shownLines() const;

private:
    QTreeWidget* const m_list;
};
