#pragma once

#include <QString>

class DLQuickSearchField;

// What a text field tells its delegate (the platform's text-field delegate); every
// operation is optional, the defaults do nothing.
class DLTextFieldDelegate
{
public:
    virtual ~DLTextFieldDelegate() = default;
    // The user changed the text.
    virtual void controlTextDidChange(DLQuickSearchField* field) { Q_UNUSED(field); }
    // The field is about to lose the keyboard; the answer is whether it may.
    virtual bool controlTextShouldEndEditing(DLQuickSearchField* field)
    {
        Q_UNUSED(field);
        return true;
    }
    // A key command: "moveDown:", "moveUp:", "insertNewline:", "cancelOperation:". True
    // when the delegate handled it; otherwise the field does.
    virtual bool controlDoCommandBySelector(DLQuickSearchField* field, const QString& command)
    {
        Q_UNUSED(field);
        Q_UNUSED(command);
        return false;
    }
};

// The host's quick-search field also says when it takes the keyboard.
class DLQuickSearchFieldDelegate : public DLTextFieldDelegate
{
public:
    virtual void quickSearchFieldWillBecomeFirstResponder(DLQuickSearchField* field) { Q_UNUSED(field); }
};
