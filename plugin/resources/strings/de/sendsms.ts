<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>Wrenlo.instructionText</source><translation>Schreiben Sie Ihre Nachricht. Wählen Sie eine Vorlage oder fügen Sie Seriendruckfelder ein; jeder Empfänger erhält die Felder aus seinem eigenen Kontakt.</translation></message>
    <message><source>Wrenlo.mainCancelButton</source><translation>Abbrechen</translation></message>
    <message><source>Wrenlo.sendButton</source><translation>Senden</translation></message>
    <message><source>Wrenlo.templateCancelButton</source><translation>Abbrechen</translation></message>
    <message><source>Wrenlo.templateCreateButton</source><translation>Speichern</translation></message>
    <message><source>Wrenlo.templateNameLabel</source><translation>Name der Vorlage:</translation></message>
    <message><source>Wrenlo.mergeFieldsLabel</source><translation>Seriendruckfelder (Doppelklick zum Einfügen):</translation></message>
    <message><source>Wrenlo.sendProgress</source><translation>%1 von %2 wird gesendet …</translation></message>
    <message><source>CurrentService</source><translation>Versand über %1</translation></message>
    <message><source>appleMessages</source><translation>Nachrichten</translation></message>
    <message><source>twilio</source><translation>Twilio</translation></message>
    <message><source>whateverMobile</source><translation>Whatever Mobile</translation></message>
    <message><source>CurrentObjectRecipient</source><translation>An %1 (%2)</translation></message>
    <message numerus="yes"><source>CurrentObjectRecipients</source><translation><numerusform>An %n Kontakt</numerusform><numerusform>An %n Kontakte</numerusform></translation></message>
    <message><source>pullDown.Templates</source><translation>Vorlagen</translation></message>
    <message><source>pullDown.SaveAsTemplate</source><translation>Als Vorlage speichern …</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Seriendruckfeld einfügen</translation></message>
    <message><source>Send.EmptyMessage</source><translation>Die Nachricht ist leer. Schreiben Sie eine Nachricht oder wählen Sie eine Vorlage; es wurde nichts gesendet.</translation></message>
    <message><source>Send.UnknownService</source><translation>Der gewählte Versanddienst „%1“ ist Wrenlo nicht bekannt. Wählen Sie in den Einstellungen einen Dienst; es wurde nichts gesendet.</translation></message>
    <message><source>Send.Summary</source><translation>%1 von %2 gesendet.</translation></message>
    <message><source>Send.SummaryPending</source><translation>Noch nicht gesendet: %1.</translation></message>
    <message numerus="yes"><source>Send.SummaryMore</source><translation><numerusform>… und %n weiterer.</numerusform><numerusform>… und %n weitere.</numerusform></translation></message>
    <message><source>Send.Uncertain</source><translation>ist vielleicht angekommen, vielleicht nicht (%1); vor erneutem Senden prüfen</translation></message>
    <message><source>Send.Stopping</source><translation>Wird nach den Nachrichten unterwegs angehalten …</translation></message>
    <message><source>Send.CloseWhileSending</source><translation>Es werden noch Nachrichten gesendet. Senden anhalten und Fenster schließen? Die noch nicht benachrichtigten Empfänger bleiben im Sendeverlauf und können fortgesetzt werden.</translation></message>
    <message><source>Send.StopAndClose</source><translation>Anhalten und schließen</translation></message>
    <message><source>Send.KeepSending</source><translation>Weiter senden</translation></message>
    <message numerus="yes"><source>Send.HandedToWorkers</source><translation><numerusform>Der Versand an %n Empfänger wurde an die Sende-Worker übergeben (Auftrag %1).</numerusform><numerusform>Der Versand an %n Empfänger wurde an die Sende-Worker übergeben (Auftrag %1).</numerusform></translation></message>
    <message><source>Wrenlo.resumeButton</source><translation>Fortsetzen</translation></message>
    <message><source>Alert.CaughtException</source><translation>Unerwarteter Fehler</translation></message>
    <message><source>Alert.UnknownException</source><translation>Unbekannte Ausnahme</translation></message>
</context>
</TS>
