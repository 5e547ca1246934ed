#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class TKTokenField;

// What a token field asks its delegate. Every answer has a default that lets the field work
// without one: no completions, every token accepted, editing may end.
class TKTokenFieldDelegate
{
public:
    virtual ~TKTokenFieldDelegate() = default;

    // Completions for the text typed so far, shown in the order given. The selected-item index
    // comes in as the field proposes it (-1: none) and may be changed.
    virtual QStringList tokenField(TKTokenField* field, const QString& completionsForSubstring, int indexOfToken,
                                   int* indexOfSelectedItem)
    {
        Q_UNUSED(field)
        Q_UNUSED(completionsForSubstring)
        Q_UNUSED(indexOfToken)
        Q_UNUSED(indexOfSelectedItem)
        return {};
    }
    // The tokens to add in place of those proposed; no list adds nothing.
    virtual std::optional<QStringList> tokenField(TKTokenField* field, const QStringList& shouldAddObjects, int atIndex)
    {
        Q_UNUSED(field)
        Q_UNUSED(atIndex)
        return shouldAddObjects;
    }
    // False keeps the keyboard in the field when another control would take it.
    virtual bool control(QWidget* control, QWidget* textShouldEndEditing)
    {
        Q_UNUSED(control)
        Q_UNUSED(textShouldEndEditing)
        return true;
    }
};
