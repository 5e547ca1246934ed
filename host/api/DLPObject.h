#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class DLPObjectContext;
struct DLStoreEntity;

// One row of the host database, owned by its context (one object per primary key).
// Attributes and relationships are read by name ("firstName", "organization",
// "phones") and by dotted key path ("label.name", "organization.name").
// A to-one relationship answers QVariant::fromValue<DLPObject*>(obj) (or a null
// QVariant), a to-many one QVariant::fromValue(QList<DLPObject*>), in the stored order.
class DLPObject : public QObject
{
    Q_OBJECT
public:
    ~DLPObject() override;

    DLPObjectContext* objectContext() const;
    QString entityName() const;
    QVariant primaryKeyValue() const; // qint64 once the object has a row; invalid before its first save
    virtual QString name() const;     // the object's display name
    virtual void setName(const QString& name);

    QVariant valueForKey(const QString& key) const;                 // attributes, relationships, computed keys
    QVariant valueForKeyPath(const QString& keyPath) const;         // dotted, across to-one relationships
    void setValueForKey(const QVariant& value, const QString& key); // attributes and to-one relationships

    DLPObject* objectForKey(const QString& key) const;         // to-one, or nullptr
    QList<DLPObject*> objectsForKey(const QString& key) const; // to-many, in order

    // Connector maps attached to this object (entity "ConnectorMap"), and a new one on it.
    QList<DLPObject*> connectorMaps() const;
    DLPObject* createAndAddToConnectorMaps();

    bool isDeleted() const;
    bool hasChanges() const; // inserted, changed or deleted and not yet saved

protected:
    DLPObject(DLPObjectContext* context, const QString& entityName);

private:
    friend class DLPObjectContext;
    friend struct DLPObjectContextPrivate;

    // Row state is the store's business: column values in schema order (to-one
    // relationships as the target's key), targets set before they had a key, the
    // committed values of changed columns, and loaded to-many lists.
    DLPObjectContext* m_context = nullptr;
    const DLStoreEntity* m_entity = nullptr;
    QVariant m_primaryKey;
    QVector<QVariant> m_values;
    QHash<int, QPointer<DLPObject>> m_toOneObjects;
    QHash<int, QVariant> m_originalValues;
    QList<QPair<const void*, QList<DLPObject*>>> m_toManyCache; // by relationship; an entity has few
    bool m_pendingInsert = false;
    bool m_deleted = false;
    bool m_skipTrash = false;
};

Q_DECLARE_METATYPE(QList<DLPObject*>)
