#pragma once

#include <QMutex>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class DLPObjectContext;

// The database values that the host's reports merge, read on the thread that merges:
// each read opens its own connection (a context belongs to the thread that opened it)
// and runs one query, so a report merged in the background never touches the window's context.
//
//   sms   the messages sent, from one query over the "SMS" notes:
//         count      all of them
//         contacts   the contacts with any, by name: id, name, count, and messages
//                    (newest first: date as a moment, text)
//         days       per local day with messages, newest first: date, isoDate, count
//         page       one page of the contacts, for a report that shows them a page at a
//                    time: contacts (as above), number (from 1, the merge's query "page"),
//                    count (pages), size (contacts per page), first (the position of its
//                    first contact, from 1), paged (more than one page), previous and
//                    next (page numbers, only when there is such a page)
class DLReportData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap sms READ sms)
public:
    using Opener = std::function<std::unique_ptr<DLPObjectContext>()>;
    explicit DLReportData(QObject* parent = nullptr);

    void setOpener(Opener opener); // main thread; reads already running keep theirs
    // The query arguments of the page being merged ("page" chooses the page of contacts).
    void setQuery(const QVariantMap& query);
    static constexpr int ContactsPerPage = 100;

    QVariantMap sms() const;

    // The rows behind the values above: one per "SMS" note of a contact that is not in the
    // trash, by contact and newest first (id, contactId, contactName, creationDate, text).
    static QList<QVariantMap> smsNoteRows(DLPObjectContext& context);
    static QString contactName(const QString& first, const QString& middle, const QString& last,
                               const QString& organization);

private:
    std::unique_ptr<DLPObjectContext> open() const;

    mutable QMutex m_mutex;
    Opener m_opener;
    QVariantMap m_query;
};
