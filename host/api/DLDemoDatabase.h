#pragma once

#include <QString>
#include <memory>

class DLPObjectContext;

// The demo database: a SQLite file in the user's data folder (DLPObjectContext::
// defaultDemoDatabasePath()), made and filled with the demo data on first use. The store
// opens databases as they are; whoever offers the demo database opens it here.
class DLDemoDatabase
{
public:
    static bool isDemoDatabase(const QString& database);
    // Opens the demo database, made and filled first when it is not there. A fill that fails
    // removes the half-made file, so the next use makes it again.
    static std::unique_ptr<DLPObjectContext> open(const QString& userLogin = {});
    // open() for the demo database, DLPObjectContext::openExisting() for any other.
    static std::unique_ptr<DLPObjectContext> openExisting(const QString& database, const QString& userLogin = {});
    // Fills an empty database with the demo data (contacts, phones, labels, organizations,
    // users, categories, notes, extra-field names) and saves it. The same data every run.
    static void insertDemoData(DLPObjectContext& context);
};
