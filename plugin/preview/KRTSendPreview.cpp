#include "KRTSendPreview.h"

#include "KRTAbstractSMSService.h"

#include <DLException.h>
#include "KRTDefaults.h"
#include "KRTOptOutList.h"
#include "KRWrenlo.h"

#include <KRTToxToken.h>
#include <KRTToxTokenPool.h>

#include <DLBundle.h>
#include <DLMergeEngine.h>
#include <DLMergeTemplate.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWPhone.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Every plain field of the message is wrapped in markers from the private-use area, so
// one merge yields the text and tells which fields came out empty.
constexpr char16_t kOpen = 0xE000;
constexpr char16_t kClose = 0xE001;
constexpr char16_t kIndexBase = 0xE100;
constexpr int kMaxMarkedFields = 0x1000;
constexpr int kMaxWorkers = 16;
// Shorter lists are previewed quickly enough without their numbers checked ahead.
constexpr qsizetype kAheadFrom = 200;

struct MarkedContent
{
    QString text;
    QStringList fields; // identifiers, by marker index
};

MarkedContent markFields(const QString& content)
{
    const QString start = QStringLiteral("<$");
    const QString end = QStringLiteral("$>");
    MarkedContent marked;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = content.indexOf(start, pos);
        const qsizetype close = open < 0 ? -1 : content.indexOf(end, open + start.size());
        if (close < 0)
            break;
        const QString field = content.mid(open, close + end.size() - open);
        QString inner = content.mid(open + start.size(), close - open - start.size()).trimmed();
        marked.text += content.mid(pos, open - pos);
        // Sections, their ends, comments and "." are not values of their own.
        const bool plain = !inner.isEmpty() && !QStringLiteral("#^/!").contains(inner.at(0))
            && inner != QLatin1String(".") && marked.fields.size() < kMaxMarkedFields;
        if (plain) {
            if (inner.startsWith(QLatin1Char('&')))
                inner = inner.mid(1).trimmed();
            marked.text += QChar(kOpen);
            marked.text += QChar(char16_t(kIndexBase + marked.fields.size()));
            marked.text += field;
            marked.text += QChar(kClose);
            marked.fields << inner;
        } else {
            marked.text += field;
        }
        pos = close + end.size();
    }
    marked.text += content.mid(pos);
    return marked;
}

// Takes the markers out of a merged text, in place (the text is its row's own, so
// nothing is copied or allocated); collects the indices of fields that merged empty.
void unmark(QString& text, QList<int>* emptyFields)
{
    qsizetype from = text.indexOf(QChar(kOpen));
    if (from < 0)
        return;
    const qsizetype size = text.size();
    QChar* const data = text.data();
    qsizetype to = from;
    // Moves [begin, end) down to `to`; what lies ahead of `from` is never written yet.
    const auto keep = [&](qsizetype begin, qsizetype end) {
        std::memmove(data + to, data + begin, size_t(end - begin) * sizeof(QChar));
        to += end - begin;
    };
    while (from >= 0) {
        if (from + 1 >= size) {
            keep(from, size);
            break;
        }
        const int index = data[from + 1].unicode() - kIndexBase;
        const qsizetype close = text.indexOf(QChar(kClose), from + 2);
        if (close < 0)
            break;
        if (QStringView(data + from + 2, close - from - 2).trimmed().isEmpty() && !emptyFields->contains(index))
            emptyFields->append(index);
        keep(from + 2, close);
        const qsizetype next = text.indexOf(QChar(kOpen), close + 1);
        keep(close + 1, next < 0 ? size : next);
        from = next;
    }
    text.truncate(to);
}

QString localized(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRTSendPreview"), QString::fromLatin1(key));
}

QString poolFieldName(const QString& identifier)
{
    KRTToxTokenPool* pool = KRWrenlo::instance() ? KRWrenlo::instance()->mergeKeyPool() : nullptr;
    const std::shared_ptr<KRTToxToken> token = pool ? pool->tokenForIdentifier(identifier) : nullptr;
    const QString name = token ? token->displayString() : QString();
    return name.isEmpty() ? identifier : name;
}

// One parsed template for the whole preview; every recipient gets their own merge.
struct Merger
{
    MarkedContent marked;
    DLMergeTemplate parsed;
    QVariantMap mergeObject;

    // `withMarkers`: merged texts keep markers around every field for unmark().
    QString content;

    Merger(const QString& content, bool withMarkers)
        : marked(withMarkers ? markFields(content) : MarkedContent{content, {}})
        , content(content)
    {
        parsed.parse(marked.text);
        mergeObject = KRTAbstractSMSService::mergeObjectForContact(nullptr);
    }
    QString merge(GWContact* contact)
    {
        mergeObject.insert(QStringLiteral("contact"), QVariant::fromValue<QObject*>(contact));
        DLMergeEngine engine(parsed);
        KRTAbstractSMSService::limitMerge(engine);
        try {
            return engine.execute(mergeObject, nullptr);
        } catch (const DLMergeError& error) {
            throw DLMergeError(
                KRTAbstractSMSService::mergeFailure(content, contact ? contact->name() : QString(), error.reason()));
        }
    }
};

// Host objects are read on the calling thread, a chunk of recipients at a time; the
// rest of each row (the number's check, markers out, segments) is done by workers on
// chunks already merged.
class RowBuilder
{
public:
    RowBuilder(const KRTRecipientChecks& checks, const QStringList& fieldNames, KRTPreviewRow* rows, qsizetype count)
        : m_checks(checks)
        , m_fieldNames(fieldNames)
        , m_rows(rows)
        , m_count(count)
        , m_chunks((count + kChunk - 1) / kChunk)
    { }

    static constexpr qsizetype kChunk = 512;

    qsizetype chunks() const { return m_chunks; }
    // Chunk `chunk` has its stored numbers and raw merged texts.
    void merged(qsizetype chunk)
    {
        m_merged.store(chunk + 1, std::memory_order_release);
        m_merged.notify_all();
    }
    // No more chunks come (the merge failed): waiting workers return.
    void abandon()
    {
        m_abandoned.store(true);
        merged(m_chunks);
    }
    // Finishes chunks as they are merged until none is left.
    void work()
    {
        for (qsizetype chunk = m_next++; chunk < m_chunks; chunk = m_next++) {
            for (qsizetype done = m_merged.load(std::memory_order_acquire); done <= chunk;
                 done = m_merged.load(std::memory_order_acquire))
                m_merged.wait(done, std::memory_order_acquire);
            if (m_abandoned.load())
                return;
            const qsizetype end = qMin(m_count, (chunk + 1) * kChunk);
            for (qsizetype i = chunk * kChunk; i < end; ++i)
                finish(m_rows[i]);
        }
    }

private:
    void finish(KRTPreviewRow& row) const
    {
        if (!row.storedNumber.isEmpty())
            row.number = m_checks.check(row.storedNumber, row.keptNumber);
        QList<int> empty;
        unmark(row.text, &empty);
        for (int index : std::as_const(empty))
            row.emptyFields << m_fieldNames.value(index);
        row.count = KRTSMSSegmentCounter::count(row.text);
        row.service = m_checks.service();
    }

    const KRTRecipientChecks& m_checks;
    const QStringList& m_fieldNames;
    KRTPreviewRow* const m_rows;
    const qsizetype m_count;
    const qsizetype m_chunks;
    std::atomic<qsizetype> m_merged{0};
    std::atomic<qsizetype> m_next{0};
    std::atomic<bool> m_abandoned{false};
};

} // namespace

QString KRTPreviewRow::name() const
{
    return contact ? contact->name() : QString();
}

bool KRTPreviewRow::isTooLong() const
{
    const qsizetype maximum = KRTAbstractSMSService::maximumMessageLength(service);
    return maximum > 0 && text.size() > maximum;
}

QStringList KRTPreviewRow::warnings() const
{
    QStringList list;
    if (!hasMobileNumber())
        list << localized("Preview.NoMobileNumber");
    else if (!number.isValid())
        list << number.reason();
    if (isTooLong())
        list << KRTAbstractSMSService::lengthRefusal(service, text);
    for (const QString& field : emptyFields)
        list << localized("Preview.EmptyField").arg(field);
    return list;
}

KRTSendPreview::KRTSendPreview(const QString& service, const QString& region)
    : m_service(service)
    , m_region(region)
    , m_checks(service, region, {})
    , m_fieldNames(poolFieldName)
{ }

KRTSendPreview KRTSendPreview::fromSettings(DLPObjectContext* context)
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    KRTSendPreview preview(defaults->selectedService(), defaults->phoneRegion());
    preview.setOptedOutNumbers(KRTOptOutList(context).numbers());
    preview.setPricePerSegment(defaults->pricePerSegment(defaults->selectedService()));
    return preview;
}

QList<KRTPreviewRow> KRTSendPreview::rows(const QString& content, const QList<GWContact*>& contacts) const
{
    Merger merger(content, true);
    QStringList fieldNames;
    for (const QString& field : std::as_const(merger.marked.fields))
        fieldNames << m_fieldNames(field);

    QList<KRTPreviewRow> rows(contacts.size());
    RowBuilder builder(m_checks, fieldNames, rows.data(), rows.size());
    // Understanding a number takes libphonenumber longer than a merge, so workers check
    // the numbers of merged chunks while this thread merges the next.
    std::vector<std::thread> workers;
    if (builder.chunks() > 1) {
        const int count
            = int(qMin<qsizetype>(qBound(1, QThread::idealThreadCount() - 1, kMaxWorkers), builder.chunks()));
        for (int i = 0; i < count; ++i)
            workers.emplace_back([&builder] { builder.work(); });
    }
    const auto joinWorkers = [&workers] {
        for (std::thread& worker : workers)
            worker.join();
    };
    KRTPreviewRow* out = rows.data();
    try {
        for (qsizetype chunk = 0; chunk < builder.chunks(); ++chunk) {
            const qsizetype begin = chunk * RowBuilder::kChunk;
            const QList<GWContact*> some = contacts.mid(begin, RowBuilder::kChunk);
            const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(some);
            for (qsizetype i = 0; i < some.size(); ++i) {
                KRTPreviewRow& row = out[begin + i];
                row.contact = some.at(i);
                if (GWPhone* phone = phones.value(i)) {
                    row.storedNumber = phone->phoneNumber();
                    row.keptNumber = phone->e164ForRegion(m_region);
                }
                row.text = merger.merge(some.at(i));
            }
            builder.merged(chunk);
        }
    } catch (...) {
        builder.abandon();
        joinWorkers();
        throw;
    }
    builder.work();
    joinWorkers();
    return rows;
}

void KRTSendPreview::checkNumbersAhead(const QList<GWContact*>& contacts) const
{
    if (contacts.size() < kAheadFrom)
        return;
    QStringList numbers;
    numbers.reserve(contacts.size());
    // Numbers the store keeps read for the region need no reading.
    for (GWPhone* phone : KRWrenlo::mobilePhonesForContacts(contacts))
        if (phone && phone->e164ForRegion(m_region).isEmpty())
            numbers << phone->phoneNumber();
    // One thread: the user takes longer to write the message than it takes.
    QThreadPool::globalInstance()->start([checks = m_checks, numbers = std::move(numbers)] {
        for (const QString& number : numbers)
            checks.check(number);
    });
}

KRTPreviewTotals KRTSendPreview::totals(const QList<KRTPreviewRow>& rows) const
{
    KRTPreviewTotals totals;
    totals.recipients = int(rows.size());
    for (const KRTPreviewRow& row : rows) {
        if (row.hasWarnings())
            ++totals.withWarnings;
        if (!row.willBeSent())
            continue;
        ++totals.messages;
        totals.segments += row.count.segments;
        if (row.count.segments > totals.longest.segments
            || (row.count.segments == totals.longest.segments && row.count.units > totals.longest.units))
            totals.longest = row.count;
    }
    bool ok = false;
    const double price = m_price.value(QStringLiteral("price")).toDouble(&ok);
    if (ok && price > 0) {
        totals.hasPrice = true;
        totals.cost = price * totals.segments;
        totals.currency = m_price.value(QStringLiteral("currency")).toString();
    }
    return totals;
}

KRTSMSSegmentCount KRTSendPreview::longest(const QString& content, const QList<GWContact*>& contacts) const
{
    Merger merger(content, false);
    if (contacts.isEmpty())
        return KRTSMSSegmentCounter::count(merger.merge(nullptr));
    KRTSMSSegmentCount worst;
    for (GWContact* contact : contacts) {
        const KRTSMSSegmentCount count = KRTSMSSegmentCounter::count(merger.merge(contact));
        if (count.segments > worst.segments || (count.segments == worst.segments && count.units > worst.units))
            worst = count;
    }
    return worst;
}
