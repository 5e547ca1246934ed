#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class QCompleter;
class QLineEdit;
class QStringListModel;
class TKTokenFieldDelegate;

// A field of tokens shown as chips, with a line at the end for typing the next one. Return,
// Tab or a comma turn the typed text into a token (if the delegate accepts it), a click on
// a completion adds that one, Backspace on an empty line removes the last chip, a chip's ×
// removes that chip.
class TKTokenField : public QFrame
{
    Q_OBJECT
public:
    explicit TKTokenField(QWidget* parent = nullptr);
    ~TKTokenField() override;

    // The tokens, then the text still being typed (trimmed) when there is any.
    QStringList objectValue() const;
    void setObjectValue(const QStringList& tokens);
    QStringList tokens() const { return m_tokens; }

    TKTokenFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TKTokenFieldDelegate* delegate) { m_delegate = delegate; }

    QLineEdit* editor() const { return m_editor; }
    QCompleter* completer() const { return m_completer; }
    // The completions offered for the text typed last.
    QStringList completions() const;

    // Proposes the typed text as a token; true when something was added.
    bool commitTypedText();
    void removeTokenAt(int index);

signals:
    void tokensChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool addTokens(const QStringList& proposed);
    void updateCompletions(const QString& text);
    void rebuildChips();

    TKTokenFieldDelegate* m_delegate = nullptr;
    QLineEdit* m_editor = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completionModel = nullptr;
    QList<QWidget*> m_chips;
    QStringList m_tokens;
};
