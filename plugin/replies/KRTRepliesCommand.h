#pragma once

#include <QString>

class DLPObjectContext;
class GWContact;
class KRTSendJournal;

// What wrenlo-send does for replies: `inbox` fetches what is new and lists the received
// messages; `reply` prepares the answer as a send job; the worker fetches between sends.
class KRTRepliesCommand
{
public:
    // Exit code: 0, or 1 when the fetch failed (what was stored is still listed).
    static int inbox(DLPObjectContext* context, bool unreadOnly, bool json);

    // CONTACT is a contact's id or a number someone wrote from. The job's id, or 0 with
    // `exitCode` (2: no such contact; 1: refused, the reason written to standard error).
    static qint64 prepareReply(KRTSendJournal* journal, const QString& contact, const QString& text, int* exitCode);

    // At most once a minute (WRENLO_INBOX_POLL_SECONDS): fetches the replies, for the worker.
    static void fetchWhenDue(DLPObjectContext* context);
};
