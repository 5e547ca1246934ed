/*
 * Runs a quick search from a text field, with the results in a popover below it. awakeFromNib()
 * builds the results view and popover and makes this object the field's delegate, so
 * setSearchField() has to come first. Text changes then set the search string and open the
 * popover, while key commands move the selection or end in acceptSearch() or rejectSearch(). Both
 * close the popover before the delegate hears the outcome, and popoverDidClose() undoes the hold
 * that beginSearch() put on the field.
 */
#include "KRTQuickSearchFieldController.h"

#include "KRTHelper.h"

#include <DLPObject.h>
#include <DLQuickSearchField.h>
#include <DLQuickSearchQueryResults.h>
#include <DLQuickSearchView.h>
#include <TKPopover.h>

namespace {
// indexOfMethod() compares with normalized signatures, so these strings must match the delegate's
// method exactly, without extra spaces.
const char* const kDidSelect = "quickSearchFieldController(KRTQuickSearchFieldController*,DLPObject*)";
const char* const kDidCancel = "quickSearchFieldControllerDidCancelSearch(KRTQuickSearchFieldController*)";
} // namespace

KRTQuickSearchFieldController::KRTQuickSearchFieldController(QObject* parent)
    : TKViewController(parent)
{ }

KRTQuickSearchFieldController::~KRTQuickSearchFieldController()
{
    // The field may outlive this controller and must not keep a dangling delegate; one that
    // someone else has set since is left alone.
    if (m_searchField && m_searchField->delegate() == this)
        m_searchField->setDelegate(nullptr);
}

void KRTQuickSearchFieldController::awakeFromNib()
{
    DLPObjectContext* context = KRTHelper::objectContext();

    auto* view = new DLQuickSearchView;
    view->resize(355, 400);
    view->setMinimumSize(355, 400);
    m_quickSearchView = view;
    view->setObjectContext(context);
    view->setShowsSearchBar(false);
    view->setTarget(this);

    // Overwrites a value given to setHoldFirstResponder() before this call.
    m_holdFirstResponder = true;

    m_popoverContent = new TKViewController(this);
    m_popoverContent->setView(view);
    m_popover = new TKPopover(this);
    m_popover->setBehavior(TKPopover::Semitransient);
    // The keyboard stays in the field while the results show.
    m_popover->setTakesKeyboard(false);
    m_popover->setContentWidget(view);
    connect(m_popover, &TKPopover::didClose, this, &KRTQuickSearchFieldController::popoverDidClose);

    // A field assigned later gets neither the context nor the delegate, since setSearchField()
    // only stores the pointer.
    if (m_searchField) {
        m_searchField->setObjectContext(context);
        m_searchField->setDelegate(this);
    }
}

QVariantList KRTQuickSearchFieldController::queryItems() const
{
    return m_quickSearchView ? m_quickSearchView->queryResults()->queryItems() : QVariantList();
}

void KRTQuickSearchFieldController::setQueryItems(const QVariantList& items)
{
    if (m_quickSearchView)
        m_quickSearchView->queryResults()->setQueryItems(QVariantList(items));
}

void KRTQuickSearchFieldController::beginSearch()
{
    if (!m_searchField || !m_popover)
        return;
    // The hold is set before the popover shows and lasts until popoverDidClose().
    m_searchField->setHoldFirstResponder(m_holdFirstResponder);
    m_popover->show(m_searchField, TKPopover::BottomEdge);
}

bool KRTQuickSearchFieldController::delegateAnswers(const char* signature) const
{
    return m_delegate && m_delegate->metaObject()->indexOfMethod(signature) >= 0;
}

void KRTQuickSearchFieldController::acceptSearch()
{
    // With a delegate that lacks the selection method nothing happens at all: the popover stays
    // open and the text is kept.
    if (!delegateAnswers(kDidSelect))
        return;
    DLPObject* object = m_quickSearchView ? m_quickSearchView->selectedObjectForDetailView() : nullptr;
    // Accepting without a selected result counts as cancelling, so the typed text is cleared as
    // well.
    if (!object) {
        rejectSearch();
        return;
    }
    if (m_popover)
        m_popover->close();
    QMetaObject::invokeMethod(m_delegate, "quickSearchFieldController", Q_ARG(KRTQuickSearchFieldController*, this),
                              Q_ARG(DLPObject*, object));
}

void KRTQuickSearchFieldController::rejectSearch()
{
    if (m_popover)
        m_popover->close();
    if (m_searchField)
        m_searchField->setText(QString());
    if (m_quickSearchView)
        m_quickSearchView->setSearchString(QString());
    if (delegateAnswers(kDidCancel))
        QMetaObject::invokeMethod(m_delegate, "quickSearchFieldControllerDidCancelSearch",
                                  Q_ARG(KRTQuickSearchFieldController*, this));
}

void KRTQuickSearchFieldController::quickSearchWillBecomeFirstResponder(KRTQuickSearchField*)
{
    beginSearch();
}

void KRTQuickSearchFieldController::quickSearchFieldWillBecomeFirstResponder(DLQuickSearchField* field)
{
    // An empty field gaining the keyboard opens nothing; the popover waits for the first text
    // change.
    if (field && !field->text().isEmpty())
        beginSearch();
}

void KRTQuickSearchFieldController::controlTextDidChange(DLQuickSearchField* field)
{
    // The search string is passed on before the popover opens, and an emptied field passes its
    // empty text too.
    if (m_quickSearchView && field)
        m_quickSearchView->setSearchString(field->text());
    beginSearch();
}

bool KRTQuickSearchFieldController::controlTextShouldEndEditing(DLQuickSearchField* field)
{
    // Leaving the field with text in it takes the selected result, or cancels if there is none.
    // The field may give up the keyboard in either case.
    if (field && !field->text().isEmpty())
        acceptSearch();
    return true;
}

bool KRTQuickSearchFieldController::controlDoCommandBySelector(DLQuickSearchField*, const QString& command)
{
    // Returning true marks a command as handled, even if the results view is gone; commands not
    // listed here return false.
    if (command == QLatin1String("moveDown:")) {
        if (m_quickSearchView)
            m_quickSearchView->selectNextRow();
        return true;
    }
    if (command == QLatin1String("moveUp:")) {
        if (m_quickSearchView)
            m_quickSearchView->selectPreviousRow();
        return true;
    }
    if (command == QLatin1String("insertNewline:")) {
        acceptSearch();
        return true;
    }
    if (command == QLatin1String("cancelOperation:")) {
        rejectSearch();
        return true;
    }
    return false;
}

void KRTQuickSearchFieldController::popoverDidClose()
{
    if (m_searchField)
        m_searchField->setHoldFirstResponder(false);
}

void KRTQuickSearchFieldController::didDoubleClickTable(QObject*)
{
    acceptSearch();
}
