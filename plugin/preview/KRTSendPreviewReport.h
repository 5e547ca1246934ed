#pragma once

#include "KRTSendPreview.h"

#include <QByteArray>
#include <QString>

// The preview of a send for the command line: an aligned table with the totals below,
// or one JSON object per line (the recipients, then {"totals": ...}).
class KRTSendPreviewReport
{
public:
    static QString table(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals);
    static QByteArray jsonLines(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals);
};
