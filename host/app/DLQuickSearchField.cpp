/*
 * A line edit that passes its typing, command keys and focus changes to a delegate, which can
 * drive a result list while the keyboard stays here. Without a delegate it behaves as a plain
 * QLineEdit.
 */
#include "DLQuickSearchField.h"

#include "DLPObjectContext.h"
#include "DLQuickSearchFieldCell.h"
#include "DLQuickSearchFieldDelegate.h"

#include <QFocusEvent>
#include <QKeyEvent>

DLQuickSearchField::DLQuickSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("quickSearchField"));
    m_cell = new DLQuickSearchFieldCell(this);
    // textEdited fires for the user's edits only, so setText() from code does not reach the
    // delegate.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_delegate)
            m_delegate->controlTextDidChange(this);
    });
}

DLQuickSearchField::~DLQuickSearchField() = default;

void DLQuickSearchField::setCell(QObject* cell)
{
    if (cell == m_cell)
        return;
    // Only a cell parented to this field is deleted; a cell owned elsewhere is just let go.
    if (m_cell && m_cell->parent() == this)
        delete m_cell;
    m_cell = cell;
}

void DLQuickSearchField::setObjectContext(DLPObjectContext* context)
{
    m_objectContext = context;
}

QString DLQuickSearchField::commandForKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        return QStringLiteral("moveDown:");
    case Qt::Key_Up:
        return QStringLiteral("moveUp:");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("insertNewline:");
    case Qt::Key_Escape:
        return QStringLiteral("cancelOperation:");
    default:
        return {};
    }
}

void DLQuickSearchField::keyPressEvent(QKeyEvent* event)
{
    const QString command = commandForKey(event->key());
    // The delegate is asked first. If it answers false, the key goes on to the line edit as usual.
    if (!command.isEmpty() && m_delegate && m_delegate->controlDoCommandBySelector(this, command)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool DLQuickSearchField::becomeFirstResponder()
{
    if (m_delegate)
        m_delegate->quickSearchFieldWillBecomeFirstResponder(this);
    return true;
}

void DLQuickSearchField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A popup handing the keyboard back is not the user coming to the field.
    if (event->reason() != Qt::PopupFocusReason)
        becomeFirstResponder();
}

void DLQuickSearchField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_holdFirstResponder && event->reason() == Qt::PopupFocusReason) {
        // Taking the focus back with the popup reason keeps focusInEvent from announcing a new
        // visit, and the early return keeps the delegate from hearing that editing ended.
        setFocus(Qt::PopupFocusReason);
        return;
    }
    if (m_delegate)
        m_delegate->controlTextShouldEndEditing(this);
}
