#include "DLDemoDatabase.h"

#include <QFile>
#include <QFileInfo>

#include "DLDemoData.h"
#include "DLException.h"
#include "DLPObjectContext.h"

bool DLDemoDatabase::isDemoDatabase(const QString& database)
{
    return !DLPObjectContext::isPostgresURL(database)
        && QFileInfo(database).absoluteFilePath()
        == QFileInfo(DLPObjectContext::defaultDemoDatabasePath()).absoluteFilePath();
}

std::unique_ptr<DLPObjectContext> DLDemoDatabase::open(const QString& userLogin)
{
    const QString path = DLPObjectContext::defaultDemoDatabasePath();
    if (QFileInfo::exists(path))
        return DLPObjectContext::open(path, userLogin);
    // Made without a login: its users come with the demo data.
    std::unique_ptr<DLPObjectContext> made = DLPObjectContext::open(path);
    try {
        DLInsertDemoData(*made);
    } catch (const DLException&) {
        // A half-made demo database would never be filled again; it goes, and the next open retries.
        made.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
        throw;
    }
    made.reset();
    return DLPObjectContext::open(path, userLogin);
}

std::unique_ptr<DLPObjectContext> DLDemoDatabase::openExisting(const QString& database, const QString& userLogin)
{
    return isDemoDatabase(database) ? open(userLogin) : DLPObjectContext::openExisting(database, userLogin);
}

void DLDemoDatabase::insertDemoData(DLPObjectContext& context)
{
    DLInsertDemoData(context);
}
