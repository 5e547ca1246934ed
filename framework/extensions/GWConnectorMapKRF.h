#pragma once

#include <QVariantMap>

class DLPObject;

// A JSON dictionary kept in a connector map's text fields "foreignDatabase" and
// "foreignID" (UTF-8, compact). A field that is empty, unreadable or holds no JSON
// object reads as an empty dictionary; failures are logged as "error: ...", never raised.
QVariantMap krtJSONDictionaryForForeignDatabase(const DLPObject* connectorMap);
void setKrtJSONDictionaryForForeignDatabase(DLPObject* connectorMap, const QVariantMap& dictionary);
QVariantMap krtJSONDictionaryForForeignID(const DLPObject* connectorMap);
void setKrtJSONDictionaryForForeignID(DLPObject* connectorMap, const QVariantMap& dictionary);
