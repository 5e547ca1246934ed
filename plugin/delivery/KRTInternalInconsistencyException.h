#pragma once

#include <DLException.h>

// A programming error inside the plug-in (an operation a subclass had to provide).
class KRTInternalInconsistencyException : public DLException
{
public:
    explicit KRTInternalInconsistencyException(QString reason)
        : DLException(QStringLiteral("NSInternalInconsistencyException"), std::move(reason))
    { }
};
