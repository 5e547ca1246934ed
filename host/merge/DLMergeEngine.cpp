/*
 * Turns a parsed template and a map of named values into text. execute() builds a Merger for the
 * one run; its render() walks the node tree, resolve() finds the value behind a key path, and
 * textForValue(), isTrue() and listItems() settle how a value is written, whether a section shows
 * and what it repeats over. A stack of section items gives inner names precedence over outer ones.
 * abort() and the limits end a run with DLMergeError. A deferred value, such as the clock reading
 * near the end, is made when a key path first reaches it and then reused within the run.
 */
#include "DLMergeEngine.h"

#include "DLException.h"
#include "DLMergeNode.h"
#include "DLPObject.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QLocale>
#include <QMetaType>
#include <QSequentialIterable>
#include <QStringList>

#include <mutex>
#include <QTime>
#include <QVariantList>
#include <vector>

namespace {

QObject* objectIn(const QVariant& value)
{
    // The flag is set for pointers to QObject subclasses too, so the exact type need not be known.
    // The pointer itself may still be null.
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return *static_cast<QObject* const*>(value.constData());
    return nullptr;
}

bool isObjectList(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QList<DLPObject*>>();
}

// Any sequence but text: QVariantList, QStringList, to-many relationships, QList<QObject*> ...
bool isList(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList || isObjectList(value))
        return true;
    // Text and bytes are ruled out before the conversion test, so that a section does not repeat
    // over single characters.
    if (type == QMetaType::UnknownType || type == QMetaType::QString || type == QMetaType::QByteArray)
        return false;
    return QMetaType::canConvert(value.metaType(), QMetaType::fromType<QSequentialIterable>());
}

// Keys a date answers; "dayOfWeek" counts 1 Sunday to 7 Saturday as the host does.
QVariant dateValue(const QDate& date, const QTime& time, bool hasTime, const QString& key)
{
    if (!date.isValid())
        return {};
    const QLocale locale;
    if (key == QLatin1String("shortDate"))
        return locale.toString(date, QLocale::ShortFormat);
    if (key == QLatin1String("longDate"))
        return locale.toString(date, QLocale::LongFormat);
    if (key == QLatin1String("isoDate"))
        return date.toString(Qt::ISODate);
    if (key == QLatin1String("year"))
        return date.year();
    if (key == QLatin1String("month"))
        return date.month();
    if (key == QLatin1String("monthName"))
        return locale.monthName(date.month(), QLocale::LongFormat);
    if (key == QLatin1String("day"))
        return date.day();
    // Qt counts Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1, Monday 1 + 1 = 2 and Saturday 6
    // + 1 = 7.
    if (key == QLatin1String("dayOfWeek") || key == QLatin1String("mcDayOfWeek"))
        return date.dayOfWeek() % 7 + 1;
    if (key == QLatin1String("dayName"))
        return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    // A plain date ends here: "hour" answers an invalid value rather than midnight.
    if (!hasTime)
        return {};
    if (key == QLatin1String("time"))
        return locale.toString(time, QLocale::ShortFormat);
    if (key == QLatin1String("longTime"))
        return locale.toString(time, QLocale::LongFormat);
    if (key == QLatin1String("hour"))
        return time.hour();
    if (key == QLatin1String("minute"))
        return time.minute();
    return {};
}

// One step of a key path from `base`.
QVariant valueForKey(const QVariant& base, const QString& key, const QByteArray& key8)
{
    switch (base.metaType().id()) {
    case QMetaType::QVariantMap:
        return static_cast<const QVariantMap*>(base.constData())->value(key);
    case QMetaType::QVariantHash:
        return static_cast<const QVariantHash*>(base.constData())->value(key);
    case QMetaType::QDateTime: {
        const QDateTime& moment = *static_cast<const QDateTime*>(base.constData());
        return dateValue(moment.date(), moment.time(), true, key);
    }
    case QMetaType::QDate:
        return dateValue(*static_cast<const QDate*>(base.constData()), {}, false, key);
    default:
        break;
    }
    if (QObject* object = objectIn(base)) {
        // Stored objects answer through their own valueForKey(), other objects through property(),
        // which wants a char name and so takes the UTF-8 form of the key. An unknown property
        // gives an invalid value, which makes resolve() look further out.
        if (auto* stored = qobject_cast<DLPObject*>(object))
            return stored->valueForKey(key);
        return object->property(key8.constData());
    }
    return {};
}

// Declared ahead because joinedText() and textForValue() call each other for nested lists: [1, [2,
// 3]] becomes "1, 2, 3".
QString textForValue(const QVariant& value);

QString joinedText(const QVariant& list)
{
    QStringList parts;
    if (isObjectList(list)) {
        // A null object still adds an empty part: two objects named "a" and "b" with a null
        // between them give "a, , b".
        for (DLPObject* object : *static_cast<const QList<DLPObject*>*>(list.constData()))
            parts.append(object ? object->name() : QString());
    } else {
        const QSequentialIterable items = list.value<QSequentialIterable>();
        for (const QVariant& item : items)
            parts.append(textForValue(item));
    }
    return parts.join(QLatin1String(", "));
}

QString textForValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::QDateTime:
        return QLocale().toString(*static_cast<const QDateTime*>(value.constData()), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(*static_cast<const QDate*>(value.constData()), QLocale::ShortFormat);
    case QMetaType::QTime:
        return QLocale().toString(*static_cast<const QTime*>(value.constData()), QLocale::ShortFormat);
    // A map has no text of its own; a template has to name one of its keys.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return {};
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        QObject* object = objectIn(value);
        if (auto* stored = qobject_cast<DLPObject*>(object))
            return stored->name();
        return object ? object->objectName() : QString();
    }
    if (isList(value))
        return joinedText(value);
    // Without this test a null number would be written as 0.
    if (value.isNull())
        return {};
    return value.toString();
}

// The items a section repeats over, or none when the value is not a list.
bool listItems(const QVariant& value, std::vector<QVariant>& items)
{
    // Items are appended to what the vector holds. The answer tells an empty list (true, nothing
    // added) from a value that is no list (false).
    if (isObjectList(value)) {
        for (DLPObject* object : *static_cast<const QList<DLPObject*>*>(value.constData()))
            items.push_back(QVariant::fromValue(object));
        return true;
    }
    if (isList(value)) {
        const QSequentialIterable iterable = value.value<QSequentialIterable>();
        for (const QVariant& item : iterable)
            items.push_back(item);
        return true;
    }
    return false;
}

// Empty, false, zero and missing values hide a section and show its inverse.
bool isTrue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    // Only emptiness counts for text, so "0" and "false" are true although the number 0 is not.
    case QMetaType::QString:
        return !static_cast<const QString*>(value.constData())->isEmpty();
    case QMetaType::QVariantMap:
        return !static_cast<const QVariantMap*>(value.constData())->isEmpty();
    case QMetaType::QVariantList:
        return !static_cast<const QVariantList*>(value.constData())->isEmpty();
    case QMetaType::QStringList:
        return !static_cast<const QStringList*>(value.constData())->isEmpty();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return objectIn(value) != nullptr;
    if (isObjectList(value))
        return !static_cast<const QList<DLPObject*>*>(value.constData())->isEmpty();
    if (isList(value))
        return value.value<QSequentialIterable>().size() > 0;
    // Other types, dates among them, count as true unless they are null.
    return !value.isNull();
}

// Holds the state of one run: the open section items, the deferred values already made and a
// deadline that starts at construction. It refers to the root map and the abort flag without
// copying them, so both must outlive it. An exception can leave the stack unbalanced, so a Merger
// that threw must not be used again.
class Merger
{
public:
    Merger(const QVariantMap& root, const std::atomic<bool>& aborted, bool escapesHTML, qsizetype maximumLength,
           int maximumMilliseconds)
        : m_root(root)
        , m_aborted(aborted)
        , m_escapesHTML(escapesHTML)
        , m_maximumLength(maximumLength)
        , m_maximumMilliseconds(maximumMilliseconds)
        , m_deadline(maximumMilliseconds > 0 ? QDeadlineTimer(maximumMilliseconds) : QDeadlineTimer::Forever)
    { }

    void render(const DLMergeNode& parent, QString& out)
    {
        for (const DLMergeNode& node : parent.children) {
            // Both tests come before each node, so the text can pass the length limit by what one
            // node adds, and a single slow value is not interrupted while it is being read.
            checkAbort();
            checkLimits(out);
            switch (node.kind) {
            case DLMergeNode::Text:
                out += node.text;
                break;
            case DLMergeNode::Field:
                // Escaping touches field values alone; the template's own text is copied as it
                // stands.
                if (m_escapesHTML && !node.raw)
                    out += textForValue(resolve(node)).toHtmlEscaped();
                else
                    out += textForValue(resolve(node));
                break;
            case DLMergeNode::Section:
                renderSection(node, out);
                break;
            case DLMergeNode::InvertedSection:
                // Nothing is pushed for an inverse section, so names inside it resolve just as
                // they do around it.
                if (!isTrue(resolve(node)))
                    render(node, out);
                break;
            case DLMergeNode::Root:
                break;
            }
        }
    }

    void checkAbort() const
    {
        if (m_aborted.load(std::memory_order_relaxed))
            throw DLMergeError(QStringLiteral("The merge was aborted"));
    }

    void checkLimits(const QString& out) const
    {
        if (m_maximumLength > 0 && out.size() > m_maximumLength)
            throw DLMergeError(
                QStringLiteral("The merged text passed %1 characters; the merge was stopped").arg(m_maximumLength));
        if (m_deadline.hasExpired())
            throw DLMergeError(QStringLiteral("The merge took longer than %1 seconds; it was stopped")
                                   .arg(m_maximumMilliseconds / 1000.0));
    }

private:
    void renderSection(const DLMergeNode& node, QString& out)
    {
        // A list renders the children once for each item. Another true value renders them once and
        // lies on the stack itself, so that its keys can be named directly inside the section.
        const QVariant value = resolve(node);
        if (!isTrue(value))
            return;
        std::vector<QVariant> items;
        if (listItems(value, items)) {
            for (QVariant& item : items) {
                // render() makes no checks when a section has no children, so a long list would
                // otherwise run through without a look at the abort flag or the deadline.
                checkAbort();
                checkLimits(out);
                m_stack.push_back(std::move(item));
                render(node, out);
                m_stack.pop_back();
            }
            return;
        }
        m_stack.push_back(value);
        render(node, out);
        m_stack.pop_back();
    }

    // The first component is looked up from the innermost section outwards, then in the
    // merge object; the rest of the path follows from there.
    QVariant resolve(const DLMergeNode& node) const
    {
        // "." is the innermost item itself; outside a section it gives nothing.
        if (node.path.isEmpty())
            return m_stack.empty() ? QVariant() : m_stack.back();

        QVariant value;
        bool found = false;
        // The first component alone decides which level answers. For the path a.b, an inner item
        // that has a but no b gives nothing, even if an outer item has both. A value that is valid
        // but empty ends the search as well.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            value = made(valueForKey(*it, node.path.front(), node.path8.front()));
            if (value.isValid()) {
                found = true;
                break;
            }
        }
        if (!found) {
            const auto named = m_root.constFind(node.path.front());
            if (named == m_root.constEnd())
                return {};
            value = made(*named);
        }
        // Each step goes through made(), since a deferred value may sit below the first component
        // too.
        for (qsizetype i = 1; i < node.path.size(); ++i) {
            if (!value.isValid())
                return {};
            value = made(valueForKey(value, node.path.at(i), node.path8.at(i)));
        }
        return value;
    }

    // A deferred value is made at its first use in this merge and remembered for the rest.
    QVariant made(QVariant value) const
    {
        if (value.metaType() != QMetaType::fromType<DLMergeDeferredValue>())
            return value;
        // Copies of a deferred value share one identity, so a field written twice calls make()
        // once and shows the same result in both places.
        const void* identity = static_cast<const DLMergeDeferredValue*>(value.constData())->identity();
        for (const auto& [known, madeValue] : m_made)
            if (known == identity)
                return madeValue;
        QVariant madeValue = static_cast<const DLMergeDeferredValue*>(value.constData())->make();
        m_made.emplace_back(identity, madeValue);
        return madeValue;
    }

    const QVariantMap& m_root;
    const std::atomic<bool>& m_aborted;
    const bool m_escapesHTML;
    // A maximum of 0 means no limit. For the time the constructor then chooses Forever, because a
    // deadline of 0 ms would have expired at once.
    const qsizetype m_maximumLength;
    const int m_maximumMilliseconds;
    const QDeadlineTimer m_deadline;
    // The innermost section item is last; resolve() searches from that end.
    std::vector<QVariant> m_stack;
    // Mutable because resolve() and made() are const yet fill it on first use.
    mutable std::vector<std::pair<const void*, QVariant>> m_made;
};

} // namespace

DLMergeEngine::DLMergeEngine(const DLMergeTemplate& parsedTemplate)
    : m_template(parsedTemplate)
{ }

DLMergeEngine::~DLMergeEngine() = default;

QString DLMergeEngine::execute(const QVariantMap& mergeObject, QObject* sender)
{
    Q_UNUSED(sender);
    // The root is missing before the first parse() and also after one that failed.
    if (!m_template.m_root)
        throw DLMergeError(QStringLiteral("The merge template has not been parsed"));
    Merger merger(mergeObject, m_aborted, m_template.m_escapesHTML, m_maximumLength, m_maximumMilliseconds);
    // An empty template has no nodes, so render() would not look at the abort flag at all.
    merger.checkAbort();
    QString out;
    // A starting size only, which the string may outgrow. A template of 1000 characters reserves
    // 1064, or 501 under a limit of 500; without a limit the reserve stops at 1 << 20.
    out.reserve(qMin<qsizetype>(m_template.m_text.size() + 64, m_maximumLength > 0 ? m_maximumLength + 1 : 1 << 20));
    merger.render(*m_template.m_root, out);
    // render() checks before a node and not after it, so what the last node added is tested here.
    merger.checkAbort();
    merger.checkLimits(out);
    return out;
}

void DLMergeEngine::setLimits(qsizetype maximumLength, int maximumMilliseconds)
{
    // Negative values become 0, which means no limit. A Merger copies the limits, so new ones
    // count from the next execute().
    m_maximumLength = qMax<qsizetype>(0, maximumLength);
    m_maximumMilliseconds = qMax(0, maximumMilliseconds);
}

void DLMergeEngine::abort()
{
    // execute() does not clear the flag, so a run started after abort() throws at its first check.
    // Relaxed order is enough because no other data is handed over with the flag.
    m_aborted.store(true, std::memory_order_relaxed);
}

bool DLMergeEngine::isAborted() const
{
    return m_aborted.load(std::memory_order_relaxed);
}

const DLMergeTemplate& DLMergeEngine::mergeTemplate() const
{
    return m_template;
}

namespace {

std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

} // namespace

void DLSetRightNowClock(std::function<QDateTime()> clock)
{
    // An empty function brings back the system time, see DLRightNow().
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

QDateTime DLRightNow()
{
    // The clock is copied under the lock but called outside it, so that it may call
    // DLSetRightNowClock() itself without a deadlock.
    std::function<QDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        clock = g_clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

QVariant DLDeferredRightNow()
{
    // One instance gives all uses the same identity, so within a merge they show the same moment.
    // The next merge has a new Merger and reads the clock again.
    static const QVariant rightNow = QVariant::fromValue(DLMergeDeferredValue([] { return QVariant(DLRightNow()); }));
    return rightNow;
}

// Copies share the function through this pointer, which keeps its address, and so identity(),
// equal among them.
DLMergeDeferredValue::DLMergeDeferredValue(std::function<QVariant()> make)
    : m_make(std::make_shared<const std::function<QVariant()>>(std::move(make)))
{ }

QVariant DLMergeDeferredValue::make() const
{
    // Without a function the answer is an invalid value, where calling an empty std::function
    // would throw.
    return m_make && *m_make ? (*m_make)() : QVariant();
}

const void* DLMergeDeferredValue::identity() const
{
    return m_make.get();
}
