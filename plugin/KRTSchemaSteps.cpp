#include "KRTSchemaSteps.h"

#include <DLSchemaSteps.h>

// Until the plug-in had steps of its own, host steps 4, 7 and 11 made these tables. Each
// statement leaves alone what such a database has already, so it opens with its rows as
// they are; a new database gets the same tables as then. A released step never changes:
// what follows is a new step at the end.
QString KRTSchemaSteps::owner()
{
    return QStringLiteral("wrenlo");
}

void KRTSchemaSteps::registerWithStore()
{
    using Dialect = DLSchemaSteps::Dialect;
    DLSchemaSteps::registerOwner(
        owner(),
        {
            // 1. The send journal: a job and one row per recipient, so a send that stops halfway
            // (crash, cancel, rejection) knows who was texted. Times are milliseconds since 1970 UTC.
            [](const Dialect& sql) {
                return QStringList{
                    QStringLiteral("CREATE TABLE IF NOT EXISTS dl_send_job (id %1, created_by TEXT, created_at %2 "
                                   "NOT NULL, start_at %2, service TEXT NOT NULL, content TEXT NOT NULL, "
                                   "state TEXT NOT NULL, stop_reason TEXT, runner TEXT NOT NULL DEFAULT 'local', "
                                   "total %2 NOT NULL DEFAULT 0, finished_at %2, settings TEXT)")
                        .arg(sql.primaryKey(), sql.integer()),
                    QStringLiteral(
                        "CREATE TABLE IF NOT EXISTS dl_send_recipient (id %1, job_id %2 NOT NULL REFERENCES "
                        "dl_send_job(id) ON DELETE CASCADE, position %2 NOT NULL, contact_id %2, contact_name TEXT, "
                        "number TEXT, number_sent TEXT, merged_text TEXT NOT NULL, state TEXT NOT NULL, "
                        "provider_message_id TEXT, error_code TEXT, error_message TEXT, skip_reason TEXT, "
                        "attempts %2 NOT NULL DEFAULT 0, in_flight_at %2, finished_at %2, "
                        "delivery_status TEXT, delivery_updated_at %2, lease_owner TEXT, lease_until %2, "
                        "note_id %2)")
                        .arg(sql.primaryKey(), sql.integer()),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS dl_send_recipient_job ON dl_send_recipient (job_id, "
                                   "state, position)"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS dl_send_job_state ON dl_send_job (state, runner)")};
            },
            // 2. Numbers whose owner asked for no more text messages (a STOP reply), in E.164,
            // shared by every user of the database.
            [](const Dialect& sql) {
                return QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS dl_opt_out (number TEXT PRIMARY KEY, "
                                                  "service TEXT, code %1, message TEXT, recorded_at TEXT NOT NULL, "
                                                  "recorded_by TEXT)")
                                       .arg(sql.integer())};
            },
            // 3. Messages customers sent to the account's numbers, each once (unique by the
            // provider's id), the read state per user and number, and where the last fetch per
            // number began. Times are milliseconds since 1970 UTC, as in the send journal.
            [](const Dialect& sql) {
                return QStringList{
                    QStringLiteral("CREATE TABLE IF NOT EXISTS dl_inbound_message (id %1, sid TEXT NOT NULL UNIQUE, "
                                   "from_number TEXT NOT NULL, to_number TEXT NOT NULL, body TEXT NOT NULL, "
                                   "num_media %2 NOT NULL DEFAULT 0, date_sent %2 NOT NULL, received_at %2 NOT "
                                   "NULL, contact_id %2, shared_with TEXT, keyword TEXT, keyword_word TEXT, "
                                   "note_id %2)")
                        .arg(sql.primaryKey(), sql.integer()),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS dl_inbound_message_from ON dl_inbound_message "
                                   "(from_number, id)"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS dl_inbound_message_contact ON dl_inbound_message "
                                   "(contact_id, date_sent)"),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS dl_inbound_fetch (to_number TEXT PRIMARY KEY, "
                                   "fetched_from %1 NOT NULL)")
                        .arg(sql.integer()),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS dl_conversation_read (login TEXT NOT NULL, number "
                                   "TEXT NOT NULL, read_through %1 NOT NULL, PRIMARY KEY (login, number))")
                        .arg(sql.integer()),
                    // Who was texted last at a number decides between contacts that share it.
                    QStringLiteral("CREATE INDEX IF NOT EXISTS dl_send_recipient_number_sent ON dl_send_recipient "
                                   "(number_sent, state)")};
            },
        });
}
