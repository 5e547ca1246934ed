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
</context>
</TS>
