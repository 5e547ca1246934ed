#include "TKTokenField.h"

#include "TKTokenFieldDelegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Lays its items out in rows, wrapping when the width is used up; the last item (the typing
// line) takes the rest of its row.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent)
        : QLayout(parent)
    {
        setContentsMargins(4, 3, 4, 3);
    }
    ~FlowLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items << item; }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    void insertWidgetAt(int index, QWidget* widget)
    {
        addChildWidget(widget);
        m_items.insert(index, new QWidgetItem(widget));
        invalidate();
    }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    QSize sizeHint() const override { return minimumSize() + QSize(160, 0); }
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    int arrange(const QRect& rect, bool apply) const
    {
        const QMargins m = contentsMargins();
        const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
        const int gap = 4;
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            QLayoutItem* item = m_items.at(i);
            const bool last = i == m_items.size() - 1;
            QSize size = item->sizeHint();
            if (last)
                size.setWidth(qMax(item->minimumSize().width(), 60));
            if (x > area.x() && x + size.width() > area.right() + 1) {
                x = area.x();
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (last)
                size.setWidth(qMax(size.width(), area.right() + 1 - x));
            rowHeight = qMax(rowHeight, size.height());
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + gap;
        }
        return y + rowHeight - rect.y() + m.bottom();
    }

    QList<QLayoutItem*> m_items;
};

QWidget* makeChip(const QString& text, QWidget* parent, std::function<void()> remove)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("tokenChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#tokenChip { background: #dbe6f7; border: 1px solid #9fb7dd;"
                                       " border-radius: 9px; }"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 1, 3, 1);
    row->setSpacing(2);
    auto* label = new QLabel(text, chip);
    label->setStyleSheet(QStringLiteral("color: #1d3557;"));
    auto* close = new QToolButton(chip);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 2px; color: #1d3557; }"));
    QObject::connect(close, &QToolButton::clicked, chip, [remove = std::move(remove)] { remove(); });
    row->addWidget(label);
    row->addWidget(close);
    return chip;
}

} // namespace

TKTokenField::TKTokenField(QWidget* parent)
    : QFrame(parent)
    , m_editor(new QLineEdit(this))
    , m_completionModel(new QStringListModel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusProxy(m_editor);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* flow = new FlowLayout(this);
    m_editor->setFrame(false);
    m_editor->setMinimumWidth(60);
    m_editor->installEventFilter(this);
    flow->addWidget(m_editor);

    m_completer = new QCompleter(m_completionModel, this);
    // The delegate does the matching; the list shows what it answers, in its order.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_editor);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        m_editor->setText(text);
        commitTypedText();
    });
    connect(m_editor, &QLineEdit::textEdited, this, &TKTokenField::updateCompletions);
}

TKTokenField::~TKTokenField() = default;

QStringList TKTokenField::objectValue() const
{
    QStringList value = m_tokens;
    const QString typed = m_editor->text().trimmed();
    if (!typed.isEmpty())
        value << typed;
    return value;
}

void TKTokenField::setObjectValue(const QStringList& tokens)
{
    m_tokens = tokens;
    m_editor->clear();
    rebuildChips();
}

QStringList TKTokenField::completions() const
{
    return m_completionModel->stringList();
}

bool TKTokenField::commitTypedText()
{
    const QString typed = m_editor->text().trimmed();
    if (typed.isEmpty())
        return false;
    if (!addTokens({typed})) {
        // Not taken: the text stays, selected, so it can be corrected.
        m_editor->selectAll();
        return false;
    }
    m_editor->clear();
    m_completionModel->setStringList({});
    m_completer->popup()->hide();
    return true;
}

bool TKTokenField::addTokens(const QStringList& proposed)
{
    const int index = int(m_tokens.size());
    const std::optional<QStringList> accepted = m_delegate ? m_delegate->tokenField(this, proposed, index) : proposed;
    if (!accepted || accepted->isEmpty())
        return false;
    m_tokens << *accepted;
    rebuildChips();
    emit tokensChanged();
    return true;
}

void TKTokenField::removeTokenAt(int index)
{
    if (index < 0 || index >= m_tokens.size())
        return;
    m_tokens.removeAt(index);
    rebuildChips();
    emit tokensChanged();
}

void TKTokenField::updateCompletions(const QString& text)
{
    QStringList list;
    if (m_delegate && !text.trimmed().isEmpty()) {
        int selected = -1;
        list = m_delegate->tokenField(this, text.trimmed(), int(m_tokens.size()), &selected);
        m_completionModel->setStringList(list);
        if (!list.isEmpty()) {
            m_completer->complete();
            if (selected >= 0 && selected < list.size())
                m_completer->popup()->setCurrentIndex(m_completionModel->index(selected));
            return;
        }
    }
    m_completionModel->setStringList(list);
    m_completer->popup()->hide();
}

void TKTokenField::rebuildChips()
{
    auto* flow = static_cast<FlowLayout*>(layout());
    qDeleteAll(m_chips);
    m_chips.clear();
    for (int i = 0; i < m_tokens.size(); ++i) {
        QWidget* chip = makeChip(m_tokens.at(i), this, [this, i] {
            // Later: the chip's own button is still running its click.
            QTimer::singleShot(0, this, [this, i] { removeTokenAt(i); });
        });
        flow->insertWidgetAt(i, chip);
        chip->show();
        m_chips << chip;
    }
    updateGeometry();
}

void TKTokenField::mousePressEvent(QMouseEvent* event)
{
    m_editor->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

bool TKTokenField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Comma:
            commitTypedText();
            return true;
        case Qt::Key_Tab:
            if (!m_editor->text().trimmed().isEmpty()) {
                commitTypedText();
                return true;
            }
            break;
        case Qt::Key_Backspace:
            if (m_editor->text().isEmpty() && !m_tokens.isEmpty()) {
                removeTokenAt(int(m_tokens.size()) - 1);
                return true;
            }
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or the completion list taking the keyboard is no end of editing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_delegate
            && !m_delegate->control(this, m_editor)) {
            QTimer::singleShot(0, m_editor, [editor = m_editor] {
                if (editor->isVisible() && editor->window()->isActiveWindow())
                    editor->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    return QFrame::eventFilter(watched, event);
}
