#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DLPObjectContext;

// Finds the contacts a number belongs to: the number in E.164 against every contact's
// phones in E.164 (libphonenumber with the region setting, as a send reads them). The
// database is asked through the host's index of the phones' digits for the few forms a
// number can be written in, so a million contacts cost what ten thousand do; each
// candidate is then read as a send reads it, and only equal numbers count.
class KRTContactMatcher
{
public:
    struct Match
    {
        qint64 contactId = 0;        // the one the message goes on; 0: nobody has the number
        QList<qint64> othersSharing; // further contacts with the same number
    };

    KRTContactMatcher(DLPObjectContext* context, const QString& region);

    // One answer per number given (E.164; anything else matches nobody).
    QHash<QString, Match> match(const QStringList& numbers);
    Match match(const QString& number) { return match(QStringList{number}).value(number); }

    // The digit strings a stored form of the number may reduce to: with the country code
    // ("15551230001", first), the national number ("5551230001") and with the national
    // prefix ("01711234567"). With an international call prefix ("00", "011") before the
    // first, too, when the database has such numbers.
    static QStringList digitForms(const QString& e164);
    // The statement that finds the phones for `forms` digit strings (contact id, stored number).
    static QString phoneQuery(qsizetype forms);
    // The same on PostgreSQL, the digit strings bound as one array ("{1555...,...}").
    static QString phoneArrayQuery();

private:
    QList<qint64> ordered(const QString& number, QList<qint64> contacts);

    DLPObjectContext* m_context;
    QString m_region;
    bool m_knowsCallPrefixes = false;
    bool m_hasCallPrefixes = false;
};
