#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class DLPObject;
#include "DLPObjectContext.h"
class DLQuickSearchQueryResults;
class QLabel;
class QLineEdit;
class QListView;

// The host's quick-search results: the contacts whose first name, last name or
// organization begins with each typed word (case-insensitive), or one of whose phone
// numbers begins with its digits, answered by indexed prefix queries with the words
// bound as values. At most ResultLimit rows: first the contacts whose first or last name
// begins with each word, then those found through their organization or a phone, each
// group by last and first name; the first row is selected after each search.
class DLQuickSearchView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ResultLimit = 50;

    explicit DLQuickSearchView(QWidget* parent = nullptr);

    DLPObjectContext* objectContext() const { return m_objectContext; }
    void setObjectContext(DLPObjectContext* context);

    // The view's own search bar (shown unless turned off).
    bool showsSearchBar() const;
    void setShowsSearchBar(bool shows);

    QString searchString() const { return m_searchString; }
    // Searches at once; an empty string clears the results.
    void setSearchString(const QString& text);

    // The qualifier and its bindings for a search text; empty for a blank text.
    static QString qualifierForSearchString(const QString& text, QVariantMap* bindings);
    // The same for the contacts whose own names match every word.
    static QString nameQualifierForSearchString(const QString& text, QVariantMap* bindings);

    DLQuickSearchQueryResults* queryResults() const { return m_results; }
    bool hasMoreResults() const { return m_hasMore; }
    QListView* resultsTable() const { return m_table; }
    // What the view says about the results ("3 contacts", "No contact matches ...").
    QString statusText() const;

    // The table's double click calls the target's Q_INVOKABLE didDoubleClickTable(QObject* table).
    void setTarget(QObject* target) { m_target = target; }
    QObject* target() const { return m_target; }

    void selectNextRow();
    void selectPreviousRow();
    DLPObject* selectedObjectForDetailView() const;

private:
    void search();
    void selectRow(int row);

    QPointer<DLPObjectContext> m_objectContext;
    QLineEdit* m_searchBar = nullptr;
    QListView* m_table = nullptr;
    QLabel* m_status = nullptr;
    DLQuickSearchQueryResults* m_results = nullptr;
    QPointer<QObject> m_target;
    QString m_searchString;
    bool m_hasMore = false;
};
