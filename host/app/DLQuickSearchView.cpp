/*
 * Turns the typed text into contact queries and shows the matches in a two-line list with a status
 * line below. Each change of text or context ends in search(), which builds a qualifier with bound
 * words, fetches name matches before other matches, fills the model, sets the status and selects
 * the first row. The row methods move the selection from outside, since the list itself takes no
 * keyboard focus.
 */
#include "DLQuickSearchView.h"

#include "DLBundle.h"
#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLQuickSearchQueryResults.h"
#include "DLStoreSchema.h"
#include "GWContact.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcQuickSearch, "wrenlo.host.quicksearch")

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLQuickSearchView"), QString::fromLatin1(key));
}

// Two lines per result: the name, and in a smaller grey the organization and phone.
class ResultDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QFontMetrics metrics(option.font);
        // Two text lines plus 10 pixels. paint() takes 4 off the top and 4 off the bottom, so a
        // font height of 16 gives a row of 42 and two lines of 17 each.
        return QSize(200, metrics.height() * 2 + 10);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // With the text cleared the style draws only the background and selection; both lines are
        // painted by hand below.
        base.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const QColor main = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        QColor secondary = main;
        // Fading the main colour, not picking a fixed grey, keeps the second line readable on the
        // selection colour too.
        secondary.setAlphaF(0.65);
        const QRect area = option.rect.adjusted(10, 4, -10, -4);
        const int lineHeight = area.height() / 2;
        // The view uses one painter for its rows, so font and pen are put back at the end.
        painter->save();
        QFont nameFont = option.font;
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(main);
        const QFontMetrics nameMetrics(nameFont);
        painter->drawText(QRect(area.left(), area.top(), area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width()));
        painter->setFont(option.font);
        painter->setPen(secondary);
        const QFontMetrics metrics(option.font);
        painter->drawText(QRect(area.left(), area.top() + lineHeight, area.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data(DLQuickSearchQueryResults::SubtitleRole).toString(),
                                             Qt::ElideRight, area.width()));
        painter->restore();
    }
};

} // namespace

DLQuickSearchView::DLQuickSearchView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickSearchView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_searchBar = new QLineEdit(this);
    m_searchBar->setPlaceholderText(text("QuickSearch.Placeholder"));
    // textEdited is not sent for setText(), so setSearchString can update the bar without calling
    // itself again.
    connect(m_searchBar, &QLineEdit::textEdited, this, &DLQuickSearchView::setSearchString);
    layout->addWidget(m_searchBar);

    m_results = new DLQuickSearchQueryResults(this);
    m_table = new QListView(this);
    m_table->setObjectName(QStringLiteral("quickSearchResults"));
    m_table->setModel(m_results);
    m_table->setItemDelegate(new ResultDelegate(m_table));
    // Holds because sizeHint ignores the index; rows of differing height would break it.
    m_table->setUniformItemSizes(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard stays in the search field; the table is driven from there.
    m_table->setFocusPolicy(Qt::NoFocus);
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this] {
        // The method is looked up by name at run time, so the target needs an invokable
        // didDoubleClickTable(QObject*).
        if (m_target)
            QMetaObject::invokeMethod(m_target, "didDoubleClickTable", Q_ARG(QObject*, m_table));
    });
    layout->addWidget(m_table, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("quickSearchStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    QFont small = m_status->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_status->setFont(small);
    m_status->setContentsMargins(6, 0, 6, 2);
    layout->addWidget(m_status);
    // Last, because search() uses the model, the table and the status label created above.
    search();
}

void DLQuickSearchView::setObjectContext(DLPObjectContext* context)
{
    m_objectContext = context;
    search();
}

bool DLQuickSearchView::showsSearchBar() const
{
    // isHidden() reports the explicit setting, so the answer is right even before the window is
    // shown; isVisible() would be false then.
    return !m_searchBar->isHidden();
}

void DLQuickSearchView::setShowsSearchBar(bool shows)
{
    m_searchBar->setHidden(!shows);
}

void DLQuickSearchView::setSearchString(const QString& textToFind)
{
    m_searchString = textToFind;
    // Setting the same text again would move the cursor to the end while the user is typing in the
    // bar.
    if (m_searchBar->text() != textToFind)
        m_searchBar->setText(textToFind);
    search();
}

namespace {

// Every word must match one of the keys; the words are bound values, never qualifier text.
QString wordsQualifier(const QString& textToFind, QVariantMap* bindings, bool namesOnly)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QStringList words = textToFind.split(space, Qt::SkipEmptyParts);
    QStringList groups;
    for (int i = 0; i < words.size(); ++i) {
        // Only the variable's name goes into the qualifier; the word is a bound value.
        const QString variable = QStringLiteral("w%1").arg(i);
        // The variables are numbered by word: "ann 12" binds w0 to "ann" and w1 to "12". The map
        // must not be null.
        bindings->insert(variable, words[i]);
        // Last names first: a limited search shows those matches before the others.
        QStringList keys{QStringLiteral("lastName BEGINSWITH[c] $%1"), QStringLiteral("firstName BEGINSWITH[c] $%1")};
        if (!namesOnly) {
            keys << QStringLiteral("organization.name BEGINSWITH[c] $%1");
            // A phone key is added only for a word with a digit in it, so "ann" does not search
            // the phones and "12" does.
            if (words[i].contains(digit) && !DLStoreSchema::digitsOf(words[i]).isEmpty())
                keys << QStringLiteral("ANY phones.phoneNumber BEGINSWITH[d] $%1");
        }
        // arg() replaces each %1 in the joined keys, so one group uses one variable. With
        // namesOnly, "ann lee" gives (lastName BEGINSWITH[c] $w0 OR firstName BEGINSWITH[c] $w0)
        // AND the same group for $w1.
        groups << QLatin1Char('(') + keys.join(QStringLiteral(" OR ")).arg(variable) + QLatin1Char(')');
    }
    // Blank text has no words and gives an empty qualifier, which search() takes as nothing to
    // look for.
    return groups.join(QStringLiteral(" AND "));
}

void sortByName(QList<DLPObject*>& contacts)
{
    // Last name, then first name, ignoring case; equal names keep the order they came in. The
    // casts are unchecked, so the list may hold contacts only.
    std::stable_sort(contacts.begin(), contacts.end(), [](DLPObject* a, DLPObject* b) {
        auto* x = static_cast<GWContact*>(a);
        auto* y = static_cast<GWContact*>(b);
        const int byLast = x->lastName().compare(y->lastName(), Qt::CaseInsensitive);
        return byLast != 0 ? byLast < 0 : x->firstName().compare(y->firstName(), Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QString DLQuickSearchView::qualifierForSearchString(const QString& textToFind, QVariantMap* bindings)
{
    return wordsQualifier(textToFind, bindings, false);
}

QString DLQuickSearchView::nameQualifierForSearchString(const QString& textToFind, QVariantMap* bindings)
{
    return wordsQualifier(textToFind, bindings, true);
}

void DLQuickSearchView::search()
{
    m_hasMore = false;
    QVariantList items;
    QString status;
    QVariantMap bindings;
    const QString qualifier = qualifierForSearchString(m_searchString, &bindings);
    if (m_objectContext && !qualifier.isEmpty()) {
        try {
            // Contacts whose own names match every word come first; those found through their
            // organization or a phone after them. Each is a limited query the indexes answer
            // (a short prefix matches thousands), so the name matches are never crowded out.
            QVariantMap nameBindings;
            const QString nameQualifier = nameQualifierForSearchString(m_searchString, &nameBindings);
            // One row more than can be shown is asked for, so that its presence tells that there
            // are more.
            QList<DLPObject*> found = m_objectContext->objectsForEntityNamed(QStringLiteral("Contact"), nameQualifier,
                                                                             nameBindings, {}, ResultLimit + 1);
            sortByName(found);
            // If the name matches alone exceed the limit, the list is already full and the wider
            // query is not needed.
            if (found.size() <= ResultLimit) {
                // Objects are compared by pointer, which relies on the context giving the same
                // object for the same contact in both queries.
                const QSet<DLPObject*> named(found.cbegin(), found.cend());
                QList<DLPObject*> others;
                // The wider query finds the name matches again, so their number is added to the
                // limit. With 3 name matches it asks for ResultLimit + 4 rows; even if 3 of them
                // are repeats, ResultLimit + 1 others remain.
                for (DLPObject* object : m_objectContext->objectsForEntityNamed(
                         QStringLiteral("Contact"), qualifier, bindings, {}, int(ResultLimit + 1 + found.size()))) {
                    if (!named.contains(object))
                        others << object;
                }
                sortByName(others);
                found += others;
            }
            // Must be worked out before the list is cut to the limit.
            m_hasMore = found.size() > ResultLimit;
            if (m_hasMore)
                found = found.mid(0, ResultLimit);
            // What the rows show, in two queries instead of two per row.
            m_objectContext->prefetchKeyPath(found, QStringLiteral("organization"));
            m_objectContext->prefetchKeyPath(found, QStringLiteral("phones"));
            for (DLPObject* object : found)
                items << QVariant::fromValue(object);
            if (found.isEmpty())
                status = text("QuickSearch.NoMatch").arg(m_searchString.trimmed());
            else if (m_hasMore)
                status = text("QuickSearch.More").arg(ResultLimit);
            else
                status = DLLocalizePlural(this, QStringLiteral("QuickSearch.Count"), int(found.size()));
        } catch (const DLException& e) {
            // The queries and prefetches come before any item is added, so when one of them
            // throws, the list is emptied and only the status tells why.
            qCWarning(lcQuickSearch).noquote() << "The quick search failed:" << e.reason();
            status = text("QuickSearch.Failed");
        }
    }
    // The model is filled before selectRow(), which checks the row against the new row count.
    m_results->setQueryItems(items);
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    selectRow(items.isEmpty() ? -1 : 0);
}

QString DLQuickSearchView::statusText() const
{
    return m_status->text();
}

void DLQuickSearchView::selectRow(int row)
{
    // Any row outside the list, such as -1 or row 0 of an empty list, clears the selection.
    if (row < 0 || row >= m_results->rowCount()) {
        m_table->selectionModel()->clearSelection();
        m_table->setCurrentIndex({});
        return;
    }
    const QModelIndex index = m_results->index(row);
    m_table->setCurrentIndex(index);
    m_table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_table->scrollTo(index);
}

void DLQuickSearchView::selectNextRow()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    // Starts at row 0 when nothing is selected and stops at the end: in 5 rows, row 4 gives min(5,
    // 4) = 4.
    const int row = selected.isEmpty() ? 0 : std::min(selected.first().row() + 1, m_results->rowCount() - 1);
    selectRow(row);
}

void DLQuickSearchView::selectPreviousRow()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    const int row = selected.isEmpty() ? 0 : std::max(selected.first().row() - 1, 0);
    selectRow(row);
}

DLPObject* DLQuickSearchView::selectedObjectForDetailView() const
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_results->objectAt(selected.first().row());
}
