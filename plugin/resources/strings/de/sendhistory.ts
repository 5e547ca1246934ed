<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>Menu.SendHistory</source><translation>Sendeverlauf…</translation></message>
    <message><source>History.Title</source><translation>Wrenlo – Sendeverlauf</translation></message>
    <message><source>History.JobColumns</source><translation>Auftrag|Erstellt|Beginn|Von|Dienst|Status|Gesendet|Notiz</translation></message>
    <message><source>History.RecipientColumns</source><translation>Empfänger|Nummer|Status|Zustellung|Nachrichten-ID oder Grund|Nachricht</translation></message>
    <message><source>History.Refresh</source><translation>Aktualisieren</translation></message>
    <message><source>History.Cancel</source><translation>Auftrag abbrechen</translation></message>
    <message><source>History.Resume</source><translation>Fortsetzen</translation></message>
    <message><source>History.State.running</source><translation>wird gesendet</translation></message>
    <message><source>History.State.stopped</source><translation>angehalten</translation></message>
    <message><source>History.State.finished</source><translation>fertig</translation></message>
    <message><source>History.Counts</source><translation>%1 von %2</translation></message>
    <message><source>History.RecipientState.pending</source><translation>noch nicht gesendet</translation></message>
    <message><source>History.RecipientState.claimed</source><translation>wird gleich gesendet</translation></message>
    <message><source>History.RecipientState.in_flight</source><translation>unterwegs</translation></message>
    <message><source>History.RecipientState.accepted</source><translation>gesendet</translation></message>
    <message><source>History.RecipientState.rejected</source><translation>abgelehnt</translation></message>
    <message><source>History.RecipientState.skipped</source><translation>übersprungen</translation></message>
    <message><source>History.RecipientState.uncertain</source><translation>ungewiss – vor erneutem Senden prüfen</translation></message>
    <message><source>History.CancelledReason</source><translation>Der Versand wurde abgebrochen, bevor diese Nachricht hinausging.</translation></message>
    <message><source>History.State.waiting</source><translation>wartet auf den Start</translation></message>
    <message><source>History.CancelledBeforeStart</source><translation>vor dem Start abgebrochen</translation></message>
    <message><source>History.DeliveryAsking</source><translation>Twilio wird nach der Zustellung der Nachrichten gefragt…</translation></message>
    <message><source>History.RecipientState.looking_up</source><translation>wird nachgeschlagen</translation></message>
    <message><source>Journal.SenderStopped</source><translation>Der Sender hielt an, während diese Nachricht unterwegs war.</translation></message>
    <message><source>Job.NoSuchJob</source><translation>Es gibt keinen Sendeauftrag %1.</translation></message>
    <message><source>Job.StoppedInFlight</source><translation>Der Versand wurde angehalten, während diese Nachricht unterwegs war.</translation></message>
    <message><source>History.SendAgain</source><translation>Erneut an die Fehlgeschlagenen</translation></message>
    <message><source>History.SendAgainQuestion</source><translation>Die Nachricht erneut an die %1 Empfänger senden, die sie nicht erhalten haben? Sie werden ein neuer Auftrag.</translation></message>
    <message><source>History.SendAgainButton</source><translation>Erneut senden</translation></message>
    <message><source>History.Count.queued</source><translation>%1 in der Warteschlange</translation></message>
    <message><source>History.Count.sent</source><translation>%1 gesendet</translation></message>
    <message><source>History.Count.delivered</source><translation>%1 zugestellt</translation></message>
    <message><source>History.Count.failed</source><translation>%1 fehlgeschlagen</translation></message>
    <message><source>History.Count.undelivered</source><translation>%1 nicht zugestellt</translation></message>
    <message><source>History.Count.refused</source><translation>%1 abgelehnt</translation></message>
    <message><source>History.Count.optedOut</source><translation>%1 abgemeldet</translation></message>
</context>
</TS>
