/*
 * Converts between encoded text and a document in which each known token is one U+FFFC whose
 * character format carries its cell. Text set or pasted runs through decodeString(); text for the
 * binding, the signal and the clipboard runs through encodeStringInRange(). Both need the pool, so
 * it has to be set before the text: without it decoding makes no chips and encoding drops them.
 * Mouse presses are matched to a chip by cellAt() and passed to its cell, which judges by time
 * whether a double click is complete.
 */
#include "KRTToxTextView.h"

#include "KRTToxTokenCell.h"
#include "KRTToxTokenObjectHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

KRTToxTextView::KRTToxTextView(QWidget* parent)
    : QTextEdit(parent)
    , m_handler(new KRTToxTokenObjectHandler(this))
{
    setAcceptRichText(false);
    document()->documentLayout()->registerHandler(KRTToxTokenCell::ObjectType, m_handler);
    connect(this, &QTextEdit::textChanged, this, &KRTToxTextView::didChangeText);
}

KRTToxTextView::~KRTToxTextView()
{
    // Nothing may be written back while the widget is torn down.
    disconnect(this, &QTextEdit::textChanged, this, &KRTToxTextView::didChangeText);
}

// Leaves the content alone: text already there is not decoded again, while existing chips are
// encoded with the new pool's prefix and postfix from now on.
void KRTToxTextView::setTokenPool(KRTToxTokenPool* tokenPool)
{
    m_tokenPool = tokenPool;
}

QTextDocumentFragment KRTToxTextView::decodeString(const QString& string) const
{
    QTextDocument content;
    QTextCursor cursor(&content);
    // Passed with each piece of text, because insertText() without a format takes over that of the
    // character before the cursor, which may be a chip.
    const QTextCharFormat plain;
    if (!m_tokenPool) {
        cursor.insertText(string, plain);
        return QTextDocumentFragment(&content);
    }
    // The delimiters are escaped so that brackets and the like match literally; the identifier
    // pattern goes in as the expression it is.
    const QRegularExpression expression(QStringLiteral("%1%2%3").arg(
        QRegularExpression::escape(m_tokenPool->tokenPrefix()), KRTToxToken::tokenIdentifierPattern(),
        QRegularExpression::escape(m_tokenPool->tokenPostfix())));
    if (!expression.isValid())
        qFatal("Token expression does not compile: %s", qPrintable(expression.errorString()));

    // End of the part already taken over. With the delimiters [[ and ]], "a [[x]] b" matches at 2
    // with length 5: "a " goes in as text, the identifier is the 5 - 4 = 1 character "x", copied
    // becomes 7, and " b" follows after the loop.
    int copied = 0;
    auto it = expression.globalMatch(string);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > copied)
            cursor.insertText(string.mid(copied, match.capturedStart() - copied), plain);
        // Both delimiters are two characters long.
        const QString identifier = match.captured().mid(2, match.capturedLength() - 4);
        const std::shared_ptr<KRTToxToken> token = m_tokenPool->tokenForIdentifier(identifier);
        // An identifier the pool does not know stays as text with its delimiters, so encoding
        // gives back the same string. The cast is needed because the new cell gets this view as
        // its non-const delegate.
        if (token)
            cursor.insertFragment(const_cast<KRTToxTextView*>(this)->attributedStringWithToken(token));
        else
            cursor.insertText(match.captured(), plain);
        copied = match.capturedEnd();
    }
    if (copied < string.size())
        cursor.insertText(string.mid(copied), plain);
    return QTextDocumentFragment(&content);
}

QString KRTToxTextView::encodeStringInRange(int position, int length) const
{
    QTextDocument* content = document();
    // characterCount() includes the document's final paragraph separator. For "ab" it is 3, so the
    // end is at most 2 and no newline is added that nobody typed.
    const int end = qMin(position + length, content->characterCount() - 1);
    QString output;
    for (int at = qMax(position, 0); at < end; ++at) {
        const QChar character = content->characterAt(at);
        if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator) {
            output += QLatin1Char('\n');
        } else if (character == QChar::ObjectReplacementCharacter) {
            // charFormat() describes the character before the cursor's position, so the cursor has
            // to end up behind the chip, at at + 1.
            QTextCursor cursor(content);
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            const std::shared_ptr<KRTToxTokenCell> cell = KRTToxTokenObjectHandler::cellOfFormat(cursor.charFormat());
            if (cell && cell->token() && m_tokenPool)
                output += QStringLiteral("%1%2%3").arg(m_tokenPool->tokenPrefix(), cell->token()->identifier(),
                                                       m_tokenPool->tokenPostfix());
        } else {
            output += character;
        }
    }
    return output;
}

QString KRTToxTextView::encodedString() const
{
    return encodeStringInRange(0, document()->characterCount() - 1);
}

void KRTToxTextView::setEncodedString(const QString& string)
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::Document);
    // One edit block makes removal and insertion a single undo step and a single change, so the
    // binding never receives the empty text in between.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // A fresh character format, so nothing of a removed chip's format carries over.
    cursor.setCharFormat(QTextCharFormat());
    cursor.insertFragment(decodeString(string));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void KRTToxTextView::insertToken(const std::shared_ptr<KRTToxToken>& token)
{
    // A chip is encoded by its identifier alone. If the pool answered that identifier with another
    // object, the chip would turn into a different token on the next decoding.
    if (!token || !m_tokenPool || token->identifier().isEmpty()
        || m_tokenPool->tokenForIdentifier(token->identifier()) != token)
        return;
    insertAsTyped(attributedStringWithToken(token));
}

QTextDocumentFragment KRTToxTextView::attributedStringWithToken(const std::shared_ptr<KRTToxToken>& token)
{
    // Each call makes a new cell, so two chips inserted for the same token keep separate click
    // times.
    const std::shared_ptr<KRTToxTokenCell> cell = KRTToxTokenCell::tokenCellWithToken(token, font());
    cell->setDelegate(this);
    QTextCharFormat format;
    format.setObjectType(KRTToxTokenCell::ObjectType);
    format.setProperty(KRTToxTokenCell::CellProperty, QVariant::fromValue(cell));
    // The chip takes its line's full height, so its text can share the line's baseline.
    format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    // The document only serves to build the fragment, which holds its own copy of the content. The
    // shared pointer in the format keeps the cell alive after this method returns.
    QTextDocument holder;
    QTextCursor cursor(&holder);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    return QTextDocumentFragment(&holder);
}

void KRTToxTextView::insertAsTyped(const QTextDocumentFragment& fragment)
{
    // textCursor() returns a copy, so it is handed back at the end to put the insertion point
    // behind the new content.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertFragment(fragment);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Object and setter exclude each other: each bind() clears the other kind, as writeBoundValue()
// would otherwise prefer a setter left over. Nothing is written here; the target gets its first
// value with the next change of the content.
void KRTToxTextView::bind(const QString& binding, QObject* object, const QString& keyPath)
{
    if (binding != EncodedStringBinding)
        return;
    m_boundSetter = {};
    m_boundObject = object;
    m_boundKeyPath = keyPath;
}

void KRTToxTextView::bind(const QString& binding, std::function<void(const QString&)> setter)
{
    if (binding != EncodedStringBinding)
        return;
    m_boundObject = nullptr;
    m_boundKeyPath.clear();
    m_boundSetter = std::move(setter);
}

void KRTToxTextView::unbind(const QString& binding)
{
    if (binding != EncodedStringBinding)
        return;
    m_boundObject = nullptr;
    m_boundKeyPath.clear();
    m_boundSetter = {};
}

void KRTToxTextView::didChangeText()
{
    writeBoundValue();
    emit encodedStringChanged(encodedString());
}

void KRTToxTextView::writeBoundValue()
{
    // A model that answers the write by setting the text again must not loop.
    if (m_writingBack)
        return;
    // A change that the target makes during the write still emits encodedStringChanged() through
    // didChangeText(), but is not written a second time.
    m_writingBack = true;
    if (m_boundSetter) {
        m_boundSetter(encodedString());
    } else if (m_boundObject && !m_boundKeyPath.isEmpty()) {
        QObject* target = m_boundObject;
        // All keys but the last must lead to a QObject. For "document.title" the loop runs once to
        // fetch "document", then "title" is set on it; a step that yields no object ends the walk
        // and nothing is written.
        const QStringList keys = m_boundKeyPath.split(QLatin1Char('.'));
        for (int i = 0; target && i < keys.size() - 1; ++i)
            target = target->property(keys.at(i).toUtf8().constData()).value<QObject*>();
        if (target)
            target->setProperty(keys.constLast().toUtf8().constData(), encodedString());
    }
    m_writingBack = false;
}

// Only the encoded form goes to the clipboard, so a copied chip becomes a chip again when pasted
// here and readable text in other programs.
QMimeData* KRTToxTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(encodeStringInRange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    return data;
}

bool KRTToxTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void KRTToxTextView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    insertAsTyped(decodeString(source->text()));
    ensureCursorVisible();
}

std::shared_ptr<KRTToxTokenCell> KRTToxTextView::cellAt(const QPoint& viewportPoint, QRectF* frame) const
{
    QTextDocument* content = document();
    // The layout knows nothing of scrolling: with the vertical bar at 100, viewport y 20 is
    // document y 120. The same offset is taken off again for the returned frame.
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF point = QPointF(viewportPoint) + offset;
    const int hit = content->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (hit < 0)
        return nullptr;
    // A hit on a chip's right half answers the position after it.
    for (const int at : {hit, hit - 1}) {
        if (at < 0 || at >= content->characterCount() - 1
            || content->characterAt(at) != QChar::ObjectReplacementCharacter)
            continue;
        QTextCursor cursor(content);
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        std::shared_ptr<KRTToxTokenCell> cell = KRTToxTokenObjectHandler::cellOfFormat(cursor.charFormat());
        const QTextBlock block = content->findBlock(at);
        if (!cell || !block.layout())
            continue;
        const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
        if (!line.isValid())
            continue;
        // The width comes from the cell but the height from the line, because the chip is drawn
        // over the line's full height.
        const QRectF rect(block.layout()->position() + QPointF(line.cursorToX(at - block.position()), line.y()),
                          QSizeF(cell->cellSize().width(), line.height()));
        // FuzzyHit answers the nearest position even for a point beside the text, so without this
        // test a click in the empty space after a chip would count as a click on it.
        if (!rect.contains(point))
            continue;
        if (frame)
            *frame = rect.translated(-offset);
        return cell;
    }
    return nullptr;
}

void KRTToxTextView::mousePressEvent(QMouseEvent* event)
{
    // Stays set until the release, so the double click handler knows whether the second press was
    // counted. Press, release, press, double click finds it true and does not count again; press,
    // release, double click finds it false and counts there.
    m_pressTracked = true;
    if (trackChipClick(event))
        return;
    QTextEdit::mousePressEvent(event);
}

void KRTToxTextView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressTracked = false;
    QTextEdit::mouseReleaseEvent(event);
}

void KRTToxTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Some platforms send the second press of a double click on its own before this
    // event, others only this event; a click must be counted exactly once.
    if (event->button() == Qt::LeftButton) {
        if (const std::shared_ptr<KRTToxTokenCell> cell = cellAt(event->position().toPoint())) {
            KRTToxTokenCellDelegate* target = cell->delegate();
            if (target && target->respondsToTokenCellProcessDoubleClick()) {
                if (!m_pressTracked)
                    trackChipClick(event);
                // Consumed even if the cell finds the clicks too far apart, so the editor's own
                // word selection does not start on such a chip.
                event->accept();
                return;
            }
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

bool KRTToxTextView::trackChipClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    QRectF frame;
    const std::shared_ptr<KRTToxTokenCell> cell = cellAt(event->position().toPoint(), &frame);
    // The first click of a pair gives false although the cell has noted its time, so that press
    // still places the insertion point.
    if (!cell || !cell->trackMouse(frame, this))
        return false;
    event->accept();
    return true;
}
