/*
 * Reads and writes JSON dictionaries in two text fields of a connector map. The four public
 * functions differ only in the field they pass to one shared reader and one shared writer.
 */
#include "GWConnectorMapKRF.h"

#include "KRTLog.h"

#include <DLPObject.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariantMap dictionaryInField(const DLPObject* map, const QString& key)
{
    // A null map is treated like an empty field and gives an empty dictionary.
    const QString text = map ? map->valueForKey(key).toString() : QString();
    if (text.isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        KRT_LOG(QStringLiteral("error: %1").arg(error.errorString()));
        return {};
    }
    // Valid JSON that is not an object, such as [1,2], also reads as empty, but without a log
    // entry, since parsing succeeded.
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

// Replaces the field's whole text, so to change one key, read the dictionary, modify it and store
// it back. An empty dictionary is stored as "{}", not as empty text.
void storeDictionaryInField(DLPObject* map, const QString& key, const QVariantMap& dictionary)
{
    if (!map)
        return;
    const QJsonDocument document(QJsonObject::fromVariantMap(dictionary));
    map->setValueForKey(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), key);
}

} // namespace

QVariantMap krtJSONDictionaryForForeignDatabase(const DLPObject* connectorMap)
{
    return dictionaryInField(connectorMap, QStringLiteral("foreignDatabase"));
}

void setKrtJSONDictionaryForForeignDatabase(DLPObject* connectorMap, const QVariantMap& dictionary)
{
    storeDictionaryInField(connectorMap, QStringLiteral("foreignDatabase"), dictionary);
}

QVariantMap krtJSONDictionaryForForeignID(const DLPObject* connectorMap)
{
    return dictionaryInField(connectorMap, QStringLiteral("foreignID"));
}

void setKrtJSONDictionaryForForeignID(DLPObject* connectorMap, const QVariantMap& dictionary)
{
    storeDictionaryInField(connectorMap, QStringLiteral("foreignID"), dictionary);
}
