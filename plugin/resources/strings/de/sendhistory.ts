<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>Menu.SendHistory</source><translation>Sendeverlauf …</translation></message>
    <message><source>History.Title</source><translation>Wrenlo – Sendeverlauf</translation></message>
    <message><source>History.JobColumns</source><translation>Auftrag|Erstellt|Beginn|Von|Dienst|Status|Gesendet|Notiz</translation></message>
    <message><source>History.RecipientColumns</source><translation>Empfänger|Nummer|Status|Nachrichten-ID oder Grund|Nachricht</translation></message>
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
    <message><source>History.DeliveryAsking</source><translation>Twilio wird nach der Zustellung der Nachrichten gefragt …</translation></message>
    <message><source>Journal.SenderStopped</source><translation>Der Sender hielt an, während diese Nachricht unterwegs war.</translation></message>
    <message><source>Job.NoSuchJob</source><translation>Es gibt keinen Sendeauftrag %1.</translation></message>
    <message><source>Job.StoppedInFlight</source><translation>Der Versand wurde angehalten, während diese Nachricht unterwegs war.</translation></message>
</context>
</TS>
