#pragma once

#include "KRTOAuthCredential.h"

#include <QString>

#include <optional>

// OAuth credentials kept in the signed-in database's defaults under an identifier, so
// they follow the database to every computer that opens it.
//
// Keep in mind, and tell the person who enters them: whatever is stored here can be read
// by every user of that database (and whoever can read the database itself). It is not
// encrypted. Nothing here writes a credential to a log.

// Declares `identifier` as a database default of type "String", per user, without a default.
void registerIdentifierAtMCUserDefaults(const QString& identifier);
// False when the credential has nothing to store or no database is signed in.
bool storeCredential(const KRTOAuthCredential& credential, const QString& identifier);
// None when nothing is stored, or what is stored is not a credential of this format.
std::optional<KRTOAuthCredential> retrieveCredentialWithIdentifierFromMCUserDefaults(const QString& identifier);
// True once nothing is stored under `identifier`; false only without a signed-in database.
bool deleteCredentialWithIdentifierFromMCUserDefaults(const QString& identifier);

// The sentence to show next to a field where such a credential is entered.
QString krtStoredCredentialNotice();
