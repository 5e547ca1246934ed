#pragma once

#include <QByteArray>
#include <QString>

#include "DLByteReader.h"
#include "DLContactRecord.h"

// vCard 2.1, 3.0 and 4.0 (.vcf, one or many cards) as address books and phones write them:
// folded lines, quoted-printable with soft line breaks, UTF-8 or a CHARSET, TEL types
// (CELL, mobile, WORK, HOME, pref, ...) and Apple's item labels, N, FN, ORG, TITLE, EMAIL,
// BDAY, NICKNAME, UID. Reads one card at a time. Photos, logos and sounds are passed over
// without being kept, whatever their size; any other property longer than maxPropertyBytes,
// a card with more than maxPhones numbers, or text that is not UTF-8 rejects that card alone.
class DLVCardReader
{
public:
    enum Result { Card, Rejected, End };
    static constexpr qsizetype maxPropertyBytes = 256 * 1024;
    static constexpr int maxPhones = 100;

    explicit DLVCardReader(QIODevice* device);

    // The next card into `record`, or why the card starting at problem.line was rejected.
    Result next(DLContactRecord& record, DLRecordProblem& problem);
    qint64 cardLine() const { return m_cardLine; }
    qint64 bytesRead() const { return m_in.bytesRead(); }

    // A label for the types of a TEL property ("cell" -> "mobile", "work", "home", ...).
    static QString labelForTypes(const QStringList& types);

private:
    bool readLogicalLine(QByteArray& line, bool& overflow);

    DLByteReader m_in;
    qint64 m_cardLine = 0;
    qint64 m_lineStart = 0;
};
