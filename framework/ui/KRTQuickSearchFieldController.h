#pragma once

#include "KRTQuickSearchFieldDelegate.h"

#include <TKViewController.h>

#include <QPointer>
#include <QVariantList>

class DLPObject;
#include <DLQuickSearchField.h>
#include <DLQuickSearchView.h>
class TKPopover;

// Joins a quick-search field to the host's results view in a popover under it: typing
// searches, the arrow keys move through the results, Return or a double click takes the
// selected one, Escape cancels. The outcome goes to the delegate, a QObject that may have
//     Q_INVOKABLE void quickSearchFieldController(KRTQuickSearchFieldController*, DLPObject*);
//     Q_INVOKABLE void quickSearchFieldControllerDidCancelSearch(KRTQuickSearchFieldController*);
// each called only when the delegate has it.
class KRTQuickSearchFieldController : public TKViewController, public KRTQuickSearchFieldDelegate
{
    Q_OBJECT
public:
    explicit KRTQuickSearchFieldController(QObject* parent = nullptr);
    ~KRTQuickSearchFieldController() override;

    DLQuickSearchField* searchField() const { return m_searchField; }
    void setSearchField(DLQuickSearchField* field) { m_searchField = field; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    // Set-up once the field is in place: the results view in its popover, the object
    // context of the front database window for both.
    void awakeFromNib();

    bool holdFirstResponder() const { return m_holdFirstResponder; }
    void setHoldFirstResponder(bool hold) { m_holdFirstResponder = hold; }
    DLQuickSearchView* quickSearchView() const { return m_quickSearchView; }
    TKPopover* popover() const { return m_popover; }

    QVariantList queryItems() const;
    void setQueryItems(const QVariantList& items);

    void beginSearch();
    void acceptSearch();
    void rejectSearch();

    // The field's delegate.
    void quickSearchWillBecomeFirstResponder(KRTQuickSearchField* field) override;
    void quickSearchFieldWillBecomeFirstResponder(DLQuickSearchField* field) override;
    void controlTextDidChange(DLQuickSearchField* field) override;
    bool controlTextShouldEndEditing(DLQuickSearchField* field) override;
    bool controlDoCommandBySelector(DLQuickSearchField* field, const QString& command) override;

    // The popover's delegate and the results table's target.
    void popoverDidClose();
    Q_INVOKABLE void didDoubleClickTable(QObject* table);

private:
    bool delegateAnswers(const char* signature) const;

    QPointer<DLQuickSearchField> m_searchField;
    QPointer<QObject> m_delegate;
    bool m_holdFirstResponder = false;
    QPointer<DLQuickSearchView> m_quickSearchView;
    TKPopover* m_popover = nullptr;
    TKViewController* m_popoverContent = nullptr;
};
