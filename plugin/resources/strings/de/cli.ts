<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>CLI.NeedsQualifier</source><translation>--to braucht eine Bedingung; --to TRUEPREDICATE wählt jeden Kontakt</translation></message>
    <message><source>CLI.NoContact</source><translation>es gibt keinen Kontakt mit der ID %1</translation></message>
    <message><source>CLI.UnknownService</source><translation>der gewählte Dienst %1 ist unbekannt</translation></message>
    <message><source>CLI.JobToLookAt</source><translation>Auftrag %1 (wrenlo-send show %1, resume %1)</translation></message>
    <message><source>CLI.NoJob</source><translation>es gibt keinen Sendeauftrag %1</translation></message>
    <message><source>CLI.JobBusy</source><translation>Auftrag %1 wird von einem anderen Prozess gesendet</translation></message>
    <message numerus="yes"><source>CLI.LookedUp</source><translation><numerusform>%n ungewisse Nachricht nachgeschlagen</numerusform><numerusform>%n ungewisse Nachrichten nachgeschlagen</numerusform></translation></message>
    <message><source>CLI.NotCancelled</source><translation>Auftrag %1 hat schon begonnen oder ist beendet; er wird nicht abgebrochen</translation></message>
    <message><source>CLI.Cancelled</source><translation>Auftrag %1 ist abgebrochen; niemand hat eine SMS erhalten</translation></message>
    <message><source>CLI.NoUser</source><translation>es gibt keinen Benutzer %1</translation></message>
    <message><source>CLI.SignInFailed</source><translation>die Anmeldung bei %1 ist fehlgeschlagen</translation></message>
    <message><source>CLI.NoTemplate</source><translation>es gibt keine Vorlage namens %1</translation></message>
    <message><source>CLI.NoMatch</source><translation>kein Kontakt passt</translation></message>
    <message><source>CLI.NothingSent</source><translation>es wurde nichts gesendet (--yes sendet an die Kontakte mit Mobilnummer)</translation></message>
    <message><source>CLI.DryRun</source><translation>Probelauf, nichts gesendet; die zusammengeführten Texte stehen im Sendeauftrag %1</translation></message>
    <message numerus="yes"><source>CLI.StartsAt</source><translation><numerusform>Auftrag %1 an %n Empfänger beginnt um %2 (wrenlo-send cancel %1 hält ihn an)</numerusform><numerusform>Auftrag %1 an %n Empfänger beginnt um %2 (wrenlo-send cancel %1 hält ihn an)</numerusform></translation></message>
    <message numerus="yes"><source>CLI.ToWorkers</source><translation><numerusform>Auftrag %1 an %n Empfänger ist den Sendeprozessen überlassen</numerusform><numerusform>Auftrag %1 an %n Empfänger ist den Sendeprozessen überlassen</numerusform></translation></message>
    <message numerus="yes"><source>CLI.Fetched</source><translation><numerusform>%n neue Nachricht abgerufen</numerusform><numerusform>%n neue Nachrichten abgerufen</numerusform></translation></message>
    <message><source>CLI.RepliesNotStored</source><translation>die Antworten konnten nicht gespeichert werden: %1</translation></message>
    <message><source>CLI.NeedsJob</source><translation>%1 braucht die Nummer eines Sendeauftrags</translation></message>
    <message><source>CLI.ReplyNeedsContact</source><translation>reply braucht die ID eines Kontakts oder eine Nummer</translation></message>
    <message><source>CLI.UnknownCommand</source><translation>unbekannter Befehl %1</translation></message>
    <message><source>CLI.UnknownOption</source><translation>unbekannte Option %1</translation></message>
    <message><source>CLI.UnexpectedArgument</source><translation>unerwartetes Argument %1</translation></message>
    <message><source>CLI.NeedsValue</source><translation>%1 braucht einen Wert</translation></message>
    <message><source>CLI.BadRate</source><translation>--rate braucht eine Zahl von Nachrichten pro Sekunde, nicht %1</translation></message>
    <message><source>CLI.BadTime</source><translation>--at braucht ein Datum mit Uhrzeit wie 2026-12-19T09:00, nicht %1</translation></message>
    <message><source>CLI.TimeInThePast</source><translation>--at %1 liegt in der Vergangenheit</translation></message>
    <message><source>CLI.BadConcurrency</source><translation>--concurrency braucht eine ganze Zahl ab 1, nicht %1</translation></message>
    <message><source>CLI.UnreadWithInbox</source><translation>--unread gehört zu inbox</translation></message>
    <message><source>CLI.JsonWith</source><translation>--json gehört zu --dry-run oder inbox</translation></message>
    <message><source>CLI.ReplyTakes</source><translation>reply nimmt einen Kontakt und --text, sonst nichts</translation></message>
    <message><source>CLI.TakesNoRecipients</source><translation>%1 nimmt weder Empfänger noch Nachricht</translation></message>
    <message><source>CLI.ToAndContact</source><translation>--to und --contact gehen nicht zusammen</translation></message>
    <message><source>CLI.RecipientsMissing</source><translation>die Empfänger fehlen (--to oder --contact)</translation></message>
    <message><source>CLI.TextAndTemplate</source><translation>--text und --template gehen nicht zusammen</translation></message>
    <message><source>CLI.MessageMissing</source><translation>die Nachricht fehlt (--text oder --template)</translation></message>
</context>
</TS>
