#pragma once

#include "DLQuickSearchFieldDelegate.h"

#include <QObject>
#include <QPointer>
#include <functional>

class DLPObject;
class DLPObjectContext;
class DLQuickSearchField;
class DLQuickSearchView;
class GWContact;
class TKPopover;

// The database window's quick search: the host's field above the contact list, its
// results in a popover under it. Typing searches, the arrow keys move through the results,
// Return or a double click chooses one, Escape clears the field.
class DLContactQuickSearch : public QObject, public DLQuickSearchFieldDelegate
{
    Q_OBJECT
public:
    using Chosen = std::function<void(GWContact*)>;

    DLContactQuickSearch(DLPObjectContext* context, Chosen chosen, QObject* parent = nullptr);
    ~DLContactQuickSearch() override;

    DLQuickSearchField* field() const { return m_field; }
    DLQuickSearchView* resultsView() const { return m_view; }
    TKPopover* popover() const { return m_popover; }

    void controlTextDidChange(DLQuickSearchField* field) override;
    bool controlDoCommandBySelector(DLQuickSearchField* field, const QString& command) override;
    void quickSearchFieldWillBecomeFirstResponder(DLQuickSearchField* field) override;

    Q_INVOKABLE void didDoubleClickTable(QObject* table);

private:
    void show();
    void choose();
    void cancel();

    QPointer<DLQuickSearchField> m_field;
    DLQuickSearchView* m_view = nullptr;
    TKPopover* m_popover = nullptr;
    Chosen m_chosen;
};
