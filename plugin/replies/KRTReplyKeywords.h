#pragma once

#include <QString>
#include <QStringList>

class MCUserDefaults;

// The words that change whether a number may be texted, as carriers and Twilio treat them:
// a message that is one of them (after trimming, in any case) opts out, opts in again or
// asks for help. The lists are the database setting "KRTReplyKeywords" ({"optOut": [...],
// "optIn": [...], "help": [...]}); a list left out keeps the standard words.
class KRTReplyKeywords
{
public:
    enum Kind { None, OptOut, OptIn, Help };

    KRTReplyKeywords();
    static KRTReplyKeywords fromDefaults(MCUserDefaults* defaults);
    static const char* settingKey() { return "KRTReplyKeywords"; }
    // Makes the setting known to the database's defaults (once per defaults object).
    static void registerSetting(MCUserDefaults* defaults);

    // The kind of the message, and the word as the list holds it in `word`.
    Kind classify(const QString& body, QString* word = nullptr) const;

    // "opt_out", "opt_in", "help" or empty, as the inbox stores it.
    static QString kindName(Kind kind);
    static Kind kindFromName(const QString& name);

    QStringList optOutWords() const { return m_optOut; }
    QStringList optInWords() const { return m_optIn; }
    QStringList helpWords() const { return m_help; }

private:
    QStringList m_optOut;
    QStringList m_optIn;
    QStringList m_help;
};
