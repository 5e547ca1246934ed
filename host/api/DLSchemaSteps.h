#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Tables of an owner other than the host (a plug-in's own), made by schema steps the owner
// registers with the store. Each owner numbers its steps from 1 in its own order and the
// database records each owner's version apart (table dl_schema_owner), so the steps of two
// owners never take each other's numbers. Every database opened after the registration gets
// the steps it lacks, owner by owner in the order of registration, after the host's own.
// An owner's missing steps run in one transaction with its new version, one opener at a time
// (PostgreSQL: an advisory lock; SQLite: the write lock): a step that fails leaves the owner's
// tables and version as they were, and the open fails naming the owner and the step.
class DLSchemaSteps
{
public:
    // What a step writes its statements for.
    struct Dialect
    {
        bool postgres = false; // else SQLite
        // An "id" column whose value the database assigns.
        QString primaryKey() const;
        // A 64-bit integer column.
        QString integer() const;
    };
    // A step's statements, run in their order.
    using Step = std::function<QStringList(const Dialect&)>;

    // The host's own steps, kept by the store (dl_schema); no one registers under this name.
    static QString hostOwner();

    // The steps of `owner` (step 1 first) for every database opened from now on in this
    // process. Registering an owner again replaces its steps; a released step keeps its
    // number and statements for good, new ones are appended. Throws DLStoreError for an
    // empty owner or the host's name.
    static void registerOwner(const QString& owner, const QList<Step>& steps);
    // Forgets an owner's steps (for databases opened afterwards); databases keep their tables.
    static void unregisterOwner(const QString& owner);
    // The registered owners in the order of registration.
    static QStringList owners();
    static QList<Step> steps(const QString& owner);
};
