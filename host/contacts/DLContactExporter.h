#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "DLContactRecord.h"

class DLPObjectContext;
class QIODevice;

// Contacts out of the database as vCard 4.0 or CSV, in forms the importer reads back to the
// same contacts. Written as read, a batch at a time.
class DLContactExporter
{
public:
    enum Format { VCard, CSV };

    // The contacts matching `qualifier` (every one when empty), or only `ids` when given.
    // Answers the number written; throws DLStoreError, DLQualifierError.
    static qint64 exportContacts(DLPObjectContext& context, QIODevice* out, Format format,
                                 const QString& qualifier = {}, const QList<qint64>& ids = {});

    static QByteArray vCard(const DLContactRecord& record);
    // The CSV header for records with up to `phones` numbers, and one record's line.
    static QByteArray csvHeader(int phones);
    static QByteArray csvLine(const DLContactRecord& record, int phones);
};
