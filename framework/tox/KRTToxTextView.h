#pragma once

#include "KRTToxToken.h"
#include "KRTToxTokenCellDelegate.h"
#include "KRTToxTokenPool.h"

#include <QPointer>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <functional>
#include <memory>

class KRTToxTokenCell;
class KRTToxTokenObjectHandler;

// A text editor that shows every merge token as a chip while its text is read and
// written in encoded form: each chip becomes prefix, identifier and postfix of the pool.
class KRTToxTextView : public QTextEdit, public KRTToxTokenCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString encodedString READ encodedString WRITE setEncodedString NOTIFY encodedStringChanged)

public:
    static inline const QString EncodedStringBinding = QStringLiteral("encodedString");

    explicit KRTToxTextView(QWidget* parent = nullptr);
    ~KRTToxTextView() override;

    // Not owned: the pool's owner (the plug-in keeps its merge-key pool for the whole
    // process) keeps it alive as long as the views that show it.
    KRTToxTokenPool* tokenPool() const { return m_tokenPool; }
    virtual void setTokenPool(KRTToxTokenPool* tokenPool);

    // Encoded text to content: known tokens become chips, everything else stays text.
    QTextDocumentFragment decodeString(const QString& string) const;
    // Encoded form of a stretch of the content; attachments that are no chips vanish.
    QString encodeStringInRange(int position, int length) const;
    QString encodedString() const;
    // Replaces the whole content as if typed.
    void setEncodedString(const QString& string);

    // The plain-text reader and writer, both in encoded form.
    QString string() const { return encodedString(); }
    void setString(const QString& string) { setEncodedString(string); }

    // Inserts a chip at the insertion point, replacing the selection; only for the token
    // object the pool itself hands out for that identifier.
    virtual void insertToken(const std::shared_ptr<KRTToxToken>& token);
    // One character holding a chip for the token, with this view as the cell's delegate.
    QTextDocumentFragment attributedStringWithToken(const std::shared_ptr<KRTToxToken>& token);

    // Binding "encodedString": the encoded text goes to the object's (dotted) property path,
    // or to the setter, after every change of the content.
    void bind(const QString& binding, QObject* object, const QString& keyPath);
    void bind(const QString& binding, std::function<void(const QString&)> setter);
    void unbind(const QString& binding);

    // The chip under a viewport point, with its frame in viewport coordinates.
    std::shared_ptr<KRTToxTokenCell> cellAt(const QPoint& viewportPoint, QRectF* frame = nullptr) const;

signals:
    void encodedStringChanged(const QString& encodedString);

protected:
    // Runs after every change of the content.
    virtual void didChangeText();

    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Inserts content as if typed, replacing the selection.
    void insertAsTyped(const QTextDocumentFragment& fragment);

private:
    void writeBoundValue();
    // A left click on a chip that completed a double click its delegate handled.
    bool trackChipClick(QMouseEvent* event);

    KRTToxTokenPool* m_tokenPool = nullptr;
    KRTToxTokenObjectHandler* m_handler = nullptr;
    QPointer<QObject> m_boundObject;
    QString m_boundKeyPath;
    std::function<void(const QString&)> m_boundSetter;
    bool m_writingBack = false;
    bool m_pressTracked = false;
};
