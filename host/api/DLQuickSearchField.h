#pragma once

#include <QLineEdit>
#include <QPointer>

#include "DLPObjectContext.h"
class DLQuickSearchFieldDelegate;

// The host's search field for its quick search: the field and its cell (the magnifier,
// the placeholder, the clear button), key commands handed to the delegate, and the
// object context its searches run in. Arrow keys, Return and Escape go to the delegate
// first as "moveDown:", "moveUp:", "insertNewline:", "cancelOperation:".
class DLQuickSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit DLQuickSearchField(QWidget* parent = nullptr);
    ~DLQuickSearchField() override;

    // The cell: a DLQuickSearchFieldCell unless another was set.
    QObject* cell() const { return m_cell; }
    void setCell(QObject* cell);

    DLQuickSearchFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(DLQuickSearchFieldDelegate* delegate) { m_delegate = delegate; }

    DLPObjectContext* objectContext() const { return m_objectContext; }
    void setObjectContext(DLPObjectContext* context);

    // While true the field keeps the keyboard when a results popup opens beside it.
    bool holdFirstResponder() const { return m_holdFirstResponder; }
    void setHoldFirstResponder(bool hold) { m_holdFirstResponder = hold; }

    // Called once the field is set up in its window (after construction and wiring).
    virtual void awakeFromNib() { }
    // The field takes the keyboard; answers whether it did.
    virtual bool becomeFirstResponder();

    static QString commandForKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QObject* m_cell = nullptr;
    DLQuickSearchFieldDelegate* m_delegate = nullptr;
    QPointer<DLPObjectContext> m_objectContext;
    bool m_holdFirstResponder = false;
};
