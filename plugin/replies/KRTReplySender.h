#pragma once

#include <QString>

class GWContact;
class KRTSendJournal;

// An answer to one number, as a send job of the journal with one recipient: the same
// exactly-once road and note as every send. The number is the conversation's, not
// necessarily the contact's first mobile phone.
class KRTReplySender
{
public:
    struct Prepared
    {
        qint64 jobId = 0;
        QString refusal; // a sentence for the user when nothing is sent
    };

    // Merges `content` for the contact (none for an unknown number), checks the number
    // (opted out: refused) and writes the job. Nothing goes out yet.
    static Prepared prepare(KRTSendJournal* journal, GWContact* contact, const QString& number, const QString& content);

    // The number a contact is answered at: the one it last wrote from, else its mobile phone.
    static QString numberForContact(GWContact* contact);
};
