/*
 * Decides whether an incoming text is a word for opting out, opting in or asking for help.
 * fromDefaults starts from the built-in lists and replaces those the database setting holds;
 * classify then compares the whole text with them in upper case. kindName and kindFromName
 * translate to and from the stored name and have to change together.
 */
#include "KRTReplyKeywords.h"

#include <MCUserDefaults.h>

#include <QVariantMap>

namespace {

// Only a missing value or one that is not a list keeps the fallback. A list that is present but
// empty gives an empty result, so no word matches that kind. Entries are brought to the form
// classify compares with: " stop " becomes "STOP".
QStringList upper(const QVariant& value, const QStringList& fallback)
{
    if (!value.isValid() || value.typeId() != QMetaType::QVariantList)
        return fallback;
    QStringList words;
    for (const QVariant& word : value.toList()) {
        const QString text = word.toString().trimmed().toUpper();
        if (!text.isEmpty())
            words << text;
    }
    return words;
}

} // namespace

KRTReplyKeywords::KRTReplyKeywords()
    : m_optOut({QStringLiteral("STOP"), QStringLiteral("STOPALL"), QStringLiteral("UNSUBSCRIBE"),
                QStringLiteral("CANCEL"), QStringLiteral("END"), QStringLiteral("QUIT"), QStringLiteral("REVOKE"),
                QStringLiteral("OPTOUT")})
    , m_optIn({QStringLiteral("START"), QStringLiteral("YES"), QStringLiteral("UNSTOP")})
    , m_help({QStringLiteral("HELP"), QStringLiteral("INFO")})
{ }

void KRTReplyKeywords::registerSetting(MCUserDefaults* defaults)
{
    const QString key = QString::fromLatin1(settingKey());
    // fromDefaults comes through here on each call, so a key that is already registered is left as
    // it is.
    if (!defaults || defaults->isRegisteredKey(key))
        return;
    defaults->registerUserDefaultFromConfig({{QStringLiteral("Key"), key},
                                             {QStringLiteral("StorageType"), QStringLiteral("Database")},
                                             {QStringLiteral("Scope"), QStringLiteral("Global")},
                                             {QStringLiteral("ValueType"), QStringLiteral("Dictionary")}});
}

KRTReplyKeywords KRTReplyKeywords::fromDefaults(MCUserDefaults* defaults)
{
    KRTReplyKeywords keywords;
    if (!defaults)
        return keywords;
    registerSetting(defaults);
    const QVariantMap stored = defaults->dictionaryForKey(QString::fromLatin1(settingKey()));
    keywords.m_optOut = upper(stored.value(QStringLiteral("optOut")), keywords.m_optOut);
    keywords.m_optIn = upper(stored.value(QStringLiteral("optIn")), keywords.m_optIn);
    keywords.m_help = upper(stored.value(QStringLiteral("help")), keywords.m_help);
    return keywords;
}

KRTReplyKeywords::Kind KRTReplyKeywords::classify(const QString& body, QString* word) const
{
    // A keyword is one short word; a longer text is never one.
    if (body.size() > 64)
        return None;
    const QString text = body.trimmed().toUpper();
    // The limit of 64 applies to the raw text and leaves room for blanks around the word; 32
    // applies to the word itself, so a longer configured word can never match. With the built-in
    // lists " Stop " matches as "STOP", while "stop please" matches nothing.
    if (text.isEmpty() || text.size() > 32)
        return None;
    const struct
    {
        const QStringList& words;
        Kind kind;
    } lists[] = {{m_optOut, OptOut}, {m_optIn, OptIn}, {m_help, Help}};
    // The first list that holds the word wins, so a word configured as both opt-out and opt-in
    // opts out.
    for (const auto& list : lists) {
        if (list.words.contains(text)) {
            if (word)
                *word = text;
            return list.kind;
        }
    }
    return None;
}

QString KRTReplyKeywords::kindName(Kind kind)
{
    switch (kind) {
    case OptOut:
        return QStringLiteral("opt_out");
    case OptIn:
        return QStringLiteral("opt_in");
    case Help:
        return QStringLiteral("help");
    case None:
        break;
    }
    return {};
}

KRTReplyKeywords::Kind KRTReplyKeywords::kindFromName(const QString& name)
{
    if (name == QLatin1String("opt_out"))
        return OptOut;
    if (name == QLatin1String("opt_in"))
        return OptIn;
    if (name == QLatin1String("help"))
        return Help;
    return None;
}
