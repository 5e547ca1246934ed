#pragma once

#include <QString>
#include <QVariant>

// The JSON value in the file. A file that cannot be read or does not parse raises a
// DLException named "JSONDeserializationError" whose reason describes the fault.
QVariant krtJSONObjectWithContentsOfFile(const QString& path);
