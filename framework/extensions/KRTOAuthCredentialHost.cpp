/*
 * Keeps OAuth credentials as JSON text among the user defaults of the signed-in database. Storing,
 * retrieving and deleting follow one pattern: fetch the defaults, give up without them, declare
 * the identifier as a key, then touch its value.
 */
#include "KRTOAuthCredentialHost.h"

#include "KRTHelper.h"
#include "MCUserDefaultsKRF.h"

#include <MCUserDefaults.h>

void registerIdentifierAtMCUserDefaults(const QString& identifier)
{
    // The invalid QVariant declares the key without a default; false selects the "Host" scope.
    if (MCUserDefaults* defaults = KRTHelper::mcUserDefaults())
        krtRegisterDatabaseUserDefaultWithKey(defaults, identifier, QStringLiteral("String"), QVariant(), false);
}

bool storeCredential(const KRTOAuthCredential& credential, const QString& identifier)
{
    MCUserDefaults* defaults = KRTHelper::mcUserDefaults();
    if (!defaults)
        return false;
    registerIdentifierAtMCUserDefaults(identifier);
    const QByteArray data = credential.encoded();
    // An empty encoding ends here with the key declared and an earlier stored value left in place.
    if (data.isEmpty())
        return false;
    // Registered as text, so stored as text: a value of another type would read as empty.
    defaults->setString(QString::fromUtf8(data), identifier);
    return true;
}

std::optional<KRTOAuthCredential> retrieveCredentialWithIdentifierFromMCUserDefaults(const QString& identifier)
{
    MCUserDefaults* defaults = KRTHelper::mcUserDefaults();
    if (!defaults)
        return std::nullopt;
    registerIdentifierAtMCUserDefaults(identifier);
    const QString stored = defaults->stringForKey(identifier);
    // Empty text counts as nothing stored and does not reach the decoder.
    if (stored.isEmpty())
        return std::nullopt;
    return KRTOAuthCredential::fromEncoded(stored.toUtf8());
}

bool deleteCredentialWithIdentifierFromMCUserDefaults(const QString& identifier)
{
    MCUserDefaults* defaults = KRTHelper::mcUserDefaults();
    if (!defaults)
        return false;
    registerIdentifierAtMCUserDefaults(identifier);
    defaults->removeObjectForKey(identifier);
    return true;
}

QString krtStoredCredentialNotice()
{
    return KRTHelper::KRFlocalizeString(QStringLiteral("Credentials.StoredInDatabase"));
}
