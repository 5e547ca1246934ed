#include "KRTSendPreview.h"

#include "KRTAbstractSMSService.h"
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

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every plain field of the message is wrapped in markers from the private-use area, so
// one merge yields the text and tells which fields came out empty.
constexpr char16_t kOpen = 0xE000;
constexpr char16_t kClose = 0xE001;
constexpr char16_t kIndexBase = 0xE100;
constexpr int kMaxMarkedFields = 0x1000;
// Below this many numbers a thread costs more than it saves.
constexpr size_t kNumbersPerWorker = 256;
constexpr int kMaxWorkers = 8;

struct MarkedContent
{
    QString text;
    QStringList fields;   // identifiers, by marker index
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

// The merged text without its markers; the indices of fields that merged empty.
QString unmark(const QString& merged, QList<int>* emptyFields)
{
    QString text;
    text.reserve(merged.size());
    for (qsizetype i = 0; i < merged.size(); ++i) {
        const QChar c = merged.at(i);
        if (c.unicode() == kOpen && i + 1 < merged.size()) {
            const int index = merged.at(i + 1).unicode() - kIndexBase;
            const qsizetype close = merged.indexOf(QChar(kClose), i + 2);
            if (close < 0)
                break;
            const QStringView value = QStringView(merged).mid(i + 2, close - i - 2);
            if (value.trimmed().isEmpty() && !emptyFields->contains(index))
                emptyFields->append(index);
            text += value;
            i = close;
            continue;
        }
        text += c;
    }
    return text;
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

    explicit Merger(const QString& content)
        : marked(markFields(content))
    {
        parsed.parse(marked.text);
        mergeObject = KRTAbstractSMSService::mergeObjectForContact(nullptr);
    }
    QString merge(GWContact* contact, QList<int>* emptyFields)
    {
        mergeObject.insert(QStringLiteral("contact"), QVariant::fromValue<QObject*>(contact));
        DLMergeEngine engine(parsed);
        return unmark(engine.execute(mergeObject, nullptr), emptyFields);
    }
};

} // namespace

QStringList KRTPreviewRow::warnings() const
{
    QStringList list;
    if (!hasMobileNumber())
        list << localized("Preview.NoMobileNumber");
    else if (!number.isValid())
        list << number.reason();
    for (const QString& field : emptyFields)
        list << localized("Preview.EmptyField").arg(field);
    return list;
}

KRTSendPreview::KRTSendPreview(const QString& service, const QString& region)
    : m_service(service)
    , m_region(region)
    , m_checks(service, region, {})
    , m_fieldNames(poolFieldName)
{
}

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
    Merger merger(content);
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(contacts);
    std::vector<QString> stored(size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i)
        if (phones.value(i))
            stored[size_t(i)] = phones.at(i)->phoneNumber();

    // Understanding a number takes libphonenumber longer than a merge, so the numbers are
    // checked on other threads while this one merges (host objects stay on this thread).
    std::vector<KRTPhoneNumber> numbers(stored.size());
    std::atomic<size_t> next{0};
    const auto checkNumbers = [&] {
        for (size_t i = next++; i < stored.size(); i = next++)
            if (!stored[i].isEmpty())
                numbers[i] = m_checks.check(stored[i]);
    };
    std::vector<std::thread> workers;
    if (stored.size() >= kNumbersPerWorker) {
        const int count = qBound(1, QThread::idealThreadCount() - 1, kMaxWorkers);
        for (int i = 0; i < count && size_t(i) * kNumbersPerWorker < stored.size(); ++i)
            workers.emplace_back(checkNumbers);
    }

    QList<KRTPreviewRow> rows;
    rows.reserve(contacts.size());
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        GWContact* contact = contacts.at(i);
        KRTPreviewRow row;
        row.contact = contact;
        row.name = contact->name();
        row.storedNumber = stored[size_t(i)];
        QList<int> empty;
        row.text = merger.merge(contact, &empty);
        for (int index : empty)
            row.emptyFields << m_fieldNames(merger.marked.fields.value(index));
        row.count = KRTSMSSegmentCounter::count(row.text);
        rows << row;
    }
    checkNumbers();
    for (std::thread& worker : workers)
        worker.join();
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].number = numbers[size_t(i)];
    return rows;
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
    Merger merger(content);
    QList<int> empty;
    if (contacts.isEmpty())
        return KRTSMSSegmentCounter::count(merger.merge(nullptr, &empty));
    KRTSMSSegmentCount worst;
    for (GWContact* contact : contacts) {
        empty.clear();
        const KRTSMSSegmentCount count = KRTSMSSegmentCounter::count(merger.merge(contact, &empty));
        if (count.segments > worst.segments || (count.segments == worst.segments && count.units > worst.units))
            worst = count;
    }
    return worst;
}
