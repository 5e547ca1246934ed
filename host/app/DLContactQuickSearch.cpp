/*
 * Connects a search field to a results view in a popover. As the field's delegate it receives text
 * changes and key commands, passes the text to the view and opens or closes the popover; a chosen
 * contact goes to the m_chosen callback.
 */
#include "DLContactQuickSearch.h"

#include "DLQuickSearchField.h"
#include "DLQuickSearchView.h"
#include "GWContact.h"
#include "TKPopover.h"

DLContactQuickSearch::DLContactQuickSearch(DLPObjectContext* context, Chosen chosen, QObject* parent)
    : QObject(parent)
    , m_field(new DLQuickSearchField)
    , m_view(new DLQuickSearchView)
    , m_popover(new TKPopover(this))
    , m_chosen(std::move(chosen))
{
    m_field->setObjectContext(context);
    m_field->setDelegate(this);
    m_field->setHoldFirstResponder(true);
    m_view->setObjectContext(context);
    m_view->setShowsSearchBar(false);
    m_view->setTarget(this);
    m_view->setMinimumSize(355, 400);
    m_popover->setBehavior(TKPopover::Semitransient);
    // The popover leaves the keyboard alone, so typing and arrow keys keep going to the field.
    m_popover->setTakesKeyboard(false);
    m_popover->setContentWidget(m_view);
}

DLContactQuickSearch::~DLContactQuickSearch()
{
    // The field may outlive this object and would then call a deleted delegate. The QPointer is
    // null if the field went first.
    if (m_field)
        m_field->setDelegate(nullptr);
}

void DLContactQuickSearch::show()
{
    if (m_field && m_field->isVisible())
        m_popover->show(m_field, TKPopover::BottomEdge);
}

void DLContactQuickSearch::controlTextDidChange(DLQuickSearchField* field)
{
    m_view->setSearchString(field->text());
    if (field->text().trimmed().isEmpty())
        m_popover->close();
    else
        show();
}

void DLContactQuickSearch::quickSearchFieldWillBecomeFirstResponder(DLQuickSearchField* field)
{
    if (!field->text().trimmed().isEmpty())
        show();
}

bool DLContactQuickSearch::controlDoCommandBySelector(DLQuickSearchField*, const QString& command)
{
    if (command == QLatin1String("moveDown:") || command == QLatin1String("moveUp:")) {
        // With the popover closed, the first arrow key only opens it; the next one moves the row.
        if (!m_popover->isShown())
            show();
        else if (command == QLatin1String("moveDown:"))
            m_view->selectNextRow();
        else
            m_view->selectPreviousRow();
        return true;
    }
    if (command == QLatin1String("insertNewline:")) {
        choose();
        return true;
    }
    if (command == QLatin1String("cancelOperation:")) {
        cancel();
        return true;
    }
    return false;
}

void DLContactQuickSearch::didDoubleClickTable(QObject*)
{
    choose();
}

void DLContactQuickSearch::choose()
{
    if (!m_popover->isShown() && m_field && !m_field->text().trimmed().isEmpty()) {
        show(); // closed by a click elsewhere: Return brings the results back first
        return;
    }
    // With no contact selected, choosing acts like cancelling and clears the field.
    auto* contact = qobject_cast<GWContact*>(m_view->selectedObjectForDetailView());
    if (!contact) {
        cancel();
        return;
    }
    // The popover is closed before the callback runs, and the field keeps its text.
    m_popover->close();
    if (m_chosen)
        m_chosen(contact);
}

void DLContactQuickSearch::cancel()
{
    m_popover->close();
    if (m_field)
        m_field->clear();
    // The results are emptied directly, whether or not the field still exists.
    m_view->setSearchString(QString());
}
