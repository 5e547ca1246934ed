#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

#include "DLContactFieldMapping.h"
#include "DLContactRecord.h"
#include "DLException.h"

class DLPObjectContext;
class QIODevice;

// An import that could not be done: nothing of it was stored.
class DLImportError : public DLException
{
public:
    explicit DLImportError(QString reason)
        : DLException(QStringLiteral("DLImportError"), std::move(reason))
    { }
};

struct DLImportOptions
{
    enum Duplicates { Skip, Update, Add };
    Duplicates duplicates = Skip;
    QHash<qint64, Duplicates> duplicatesByLine; // the choice for single records, by their first line
    bool dryRun = false;
    QString format;                               // "csv" or "vcard"; empty: by the file's name and content
    std::optional<DLContactFieldMapping> mapping; // CSV: the columns; empty: guessed from the headers
    QList<QPair<QString, QString>> map;           // CSV: COLUMN=FIELD changes to the (guessed) mapping
    QString region;                               // for numbers without a country code; empty: the default
    const std::atomic<bool>* cancel = nullptr;    // set from anywhere to stop; nothing is stored then
    std::function<void(qint64 bytesDone, qint64 bytesTotal)> progress;
    QString sourceName; // what the import is remembered by; empty: the file's name
};

struct DLImportDuplicate
{
    qint64 line = 0;
    QString name; // the record's
    qint64 contactId = 0;
    QString contactName; // the stored contact it matches
    QString matchedBy;   // "+15550101" or "ann@example.com"
    DLImportOptions::Duplicates action = DLImportOptions::Skip;
};

struct DLImportSummary
{
    qint64 id = 0; // 0 for a dry run
    bool dryRun = false;
    qint64 added = 0, updated = 0, skipped = 0;
    QList<DLRecordProblem> rejected;
    QList<DLRecordProblem> warnings; // numbers kept as typed that cannot be read
    QList<DLImportDuplicate> duplicates;
    qint64 rejectedCount = 0; // rejected, duplicates and warnings keep only their first maxListed
    static constexpr int maxListed = 1000;

    // "import 3: 200 added, 4 updated, 2 skipped, 1 rejected"
    QString text() const;
};

// Contacts from a vCard or CSV file into the database, in one transaction: a cancelled or
// failed import stores nothing. Duplicates are records whose phone number (as E.164) or
// e-mail a contact has already, or an earlier record of the same file. Every import is
// remembered with what it added and changed, so that it can be undone as a whole.
class DLContactImporter
{
public:
    static QString detectFormat(const QString& path);
    // The header of a CSV file and the columns guessed from it; throws DLImportError.
    static DLContactFieldMapping guessMapping(const QString& path);

    struct PreviewRow
    {
        qint64 line = 0;
        DLContactRecord record;
        QString problem; // why it would be rejected; empty when it is fine
    };
    // The first `count` records as they will be stored.
    static QList<PreviewRow> preview(const QString& path, const DLImportOptions& options, int count);

    // Throws DLImportError (nothing stored) for a file that cannot be read, a cancel or a
    // store failure.
    static DLImportSummary importFile(DLPObjectContext& context, const QString& path, const DLImportOptions& options);
    static DLImportSummary importDevice(DLPObjectContext& context, QIODevice* device, qint64 size,
                                        const DLImportOptions& options);

    // Moves the contacts the import added to the trash (their notes stay) and gives the ones it
    // changed their values back. Throws DLImportError for an unknown or undone import.
    static DLImportSummary undo(DLPObjectContext& context, qint64 importId);

    struct ImportInfo
    {
        qint64 id;
        QString createdAt, createdBy, source;
        qint64 added, updated, skipped, rejected;
        bool undone;
    };
    static QList<ImportInfo> imports(DLPObjectContext& context); // newest first
};
