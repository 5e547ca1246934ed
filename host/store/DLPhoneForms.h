#pragma once

#include <QString>

struct DLPObjectContextPrivate;

// The reading in E.164 the store keeps with each phone: dl_phone.e164 (empty when the number
// is not understood, NULL when not read yet) and dl_phone.e164_region (the region tag it was
// read with, DLPhoneNumberReader::regionTag()).
class DLPhoneForms
{
public:
    // Reads every phone without a kept reading, a batch at a time, the numbers on several
    // threads; answers how many were read. Runs in the caller's transaction.
    static qint64 fillMissing(DLPObjectContextPrivate& d);
};
