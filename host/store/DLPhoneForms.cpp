/*
 * Fills in the E.164 reading of phones that have none, in batches of kBatch rows. Each round reads
 * ids and numbers, lets several threads work out the forms in memory, then writes them back from
 * the calling thread, so the database context is never used by a worker.
 */
#include "DLPhoneForms.h"

#include "DLPObjectContextPrivate.h"
#include "DLPhoneNumberReader.h"
#include "DLStoreRows.h"

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 5000;

// A PostgreSQL array literal of texts: each element quoted, with " and \ escaped.
QString textArray(const QStringList& texts)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        QString element = texts.at(i);
        // Backslashes go first; the other order would double the ones just added before quotes.
        // The text a"b becomes "a\"b".
        element.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += QLatin1Char('"') + element + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

} // namespace

qint64 DLPhoneForms::fillMissing(DLPObjectContextPrivate& d)
{
    const QString region = DLPhoneNumberReader::regionOfDatabase(*d.q);
    const int threads = qBound(1, QThread::idealThreadCount(), 8);
    qint64 after = 0, filled = 0;
    for (;;) {
        QList<qint64> ids;
        QStringList numbers;
        {
            DLStoreRows rows(d,
                             QStringLiteral("SELECT id, phone_number FROM dl_phone WHERE e164 IS NULL AND id > ? "
                                            "ORDER BY id LIMIT %1")
                                 .arg(kBatch),
                             {after}, DLStoreRows::Read);
            while (rows.next()) {
                ids << rows.integer(0);
                numbers << rows.value(1, DLStoreColumn::Text).toString();
            }
        }
        if (ids.isEmpty())
            return filled;
        // The next batch starts behind the last id, so the loop ends even if a row stayed unread.
        after = ids.last();
        QStringList forms(numbers.size()), tags(numbers.size());
        // data() detaches the list, so it is called once before the threads start. Each worker
        // then writes only the slots whose index it drew from next.
        QString* const formAt = forms.data();
        QString* const tagAt = tags.data();
        std::atomic<qsizetype> next{0};
        auto work = [&] {
            for (qsizetype i = next++; i < numbers.size(); i = next++) {
                formAt[i] = DLPhoneNumberReader::keptE164(numbers.at(i), region);
                tagAt[i] = DLPhoneNumberReader::regionTag(numbers.at(i), region);
            }
        };
        {
            std::vector<std::jthread> workers;
            // Small batches get fewer threads: 300 numbers start one worker (256 < 300, 512 is
            // not) beside the calling thread. The closing brace joins them, so both lists are
            // complete before the update.
            for (int i = 1; i < threads && i * 256 < numbers.size(); ++i)
                workers.emplace_back(work);
            work();
        }
        // PostgreSQL takes the whole batch as three parallel arrays in one statement, instead of
        // one update per row.
        if (d.postgres) {
            QStringList idTexts;
            for (qint64 id : std::as_const(ids))
                idTexts << QString::number(id);
            d.exec(QStringLiteral("UPDATE dl_phone SET e164 = v.e164, e164_region = v.region FROM "
                                  "unnest(?::bigint[], ?::text[], ?::text[]) AS v(id, e164, region) "
                                  "WHERE dl_phone.id = v.id"),
                   {textArray(idTexts), textArray(forms), textArray(tags)});
        } else {
            for (qsizetype i = 0; i < ids.size(); ++i)
                d.exec(QStringLiteral("UPDATE dl_phone SET e164 = ?, e164_region = ? WHERE id = ?"),
                       {forms.at(i), tags.at(i), ids.at(i)});
        }
        filled += ids.size();
    }
}
