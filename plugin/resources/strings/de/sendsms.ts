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
    <message><source>Wrenlo.sendProgress</source><translation>%1 von %2 wird gesendet…</translation></message>
    <message><source>CurrentService</source><translation>Versand über %1</translation></message>
    <message><source>appleMessages</source><translation>Nachrichten</translation></message>
    <message><source>twilio</source><translation>Twilio</translation></message>
    <message><source>whateverMobile</source><translation>Whatever Mobile</translation></message>
    <message><source>CurrentObjectRecipient</source><translation>An %1 (%2)</translation></message>
    <message numerus="yes"><source>CurrentObjectRecipients</source><translation><numerusform>An %n Kontakt</numerusform><numerusform>An %n Kontakte</numerusform></translation></message>
    <message><source>pullDown.Templates</source><translation>Vorlagen</translation></message>
    <message><source>pullDown.SaveAsTemplate</source><translation>Als Vorlage speichern…</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Seriendruckfeld einfügen</translation></message>
    <message><source>Send.EmptyMessage</source><translation>Die Nachricht ist leer. Schreiben Sie eine Nachricht oder wählen Sie eine Vorlage; es wurde nichts gesendet.</translation></message>
    <message><source>Send.UnknownService</source><translation>Der gewählte Versanddienst „%1“ ist Wrenlo nicht bekannt. Wählen Sie in den Einstellungen einen Dienst; es wurde nichts gesendet.</translation></message>
    <message><source>Send.Summary</source><translation>%1 von %2 gesendet.</translation></message>
    <message><source>Send.SummaryPending</source><translation>Noch nicht gesendet: %1.</translation></message>
    <message numerus="yes"><source>Send.SummaryMore</source><translation><numerusform>… und %n weiterer.</numerusform><numerusform>… und %n weitere.</numerusform></translation></message>
    <message><source>Send.Uncertain</source><translation>ist vielleicht angekommen, vielleicht nicht (%1); vor erneutem Senden prüfen</translation></message>
    <message><source>Send.Stopping</source><translation>Wird nach den Nachrichten unterwegs angehalten…</translation></message>
    <message><source>Send.CloseWhileSending</source><translation>Es werden noch Nachrichten gesendet. Senden anhalten und Fenster schließen? Die noch nicht benachrichtigten Empfänger bleiben im Sendeverlauf und können fortgesetzt werden.</translation></message>
    <message><source>Send.StopAndClose</source><translation>Anhalten und schließen</translation></message>
    <message><source>Send.KeepSending</source><translation>Weiter senden</translation></message>
    <message numerus="yes"><source>Send.HandedToWorkers</source><translation><numerusform>Der Versand an %n Empfänger wurde an die Sendeprozesse übergeben (Auftrag %1).</numerusform><numerusform>Der Versand an %n Empfänger wurde an die Sendeprozesse übergeben (Auftrag %1).</numerusform></translation></message>
    <message><source>Wrenlo.resumeButton</source><translation>Fortsetzen</translation></message>
    <message><source>Alert.CaughtException</source><translation>Unerwarteter Fehler</translation></message>
    <message><source>Send.JournalFailed</source><translation>Das Versandjournal konnte nicht geschrieben werden (%1), deshalb wurde der Versand angehalten. %2 Nachrichten sind hinausgegangen, deren Ergebnis noch nicht festgehalten ist; setzen Sie den Auftrag fort, um sie nachzuschlagen.</translation></message>
    <message><source>Send.DryRunNotResumable</source><translation>Auftrag %1 war ein Probelauf: Er wird nie gesendet. Senden Sie die Nachricht erneut, um diese Empfänger anzuschreiben.</translation></message>
    <message><source>Send.BeingSent</source><translation>Auftrag %1 wird von einem anderen Prozess gesendet.</translation></message>
    <message><source>Send.Stopped</source><translation>Angehalten: %1</translation></message>
    <message><source>Alert.UnknownException</source><translation>Unbekannte Ausnahme</translation></message>
    <message><source>Send.QuitWhileSending</source><translation>Es werden noch Nachrichten gesendet (%1 von %2 erledigt). Senden beenden und Programm beenden? Die noch nicht benachrichtigten Empfänger bleiben im Sendeverlauf, wo der Versand fortgesetzt werden kann.</translation></message>
    <message><source>Send.StopAndQuit</source><translation>Stoppen und beenden</translation></message>
    <message><source>Send.EachNumberOnce</source><translation>Jede Nummer nur einmal benachrichtigen (%1 der Empfänger teilen sich eine Nummer)</translation></message>
    <message><source>Send.SharesNumber</source><translation>%1 teilt %2 mit %3, der die Nachricht erhält</translation></message>
    <message><source>Send.Later</source><translation>Später senden:</translation></message>
    <message><source>Send.TestToMe</source><translation>Test an mich senden</translation></message>
    <message><source>Send.ConfirmOnePerson</source><translation>1 Person</translation></message>
    <message><source>Send.ConfirmPeople</source><translation>%1 Personen</translation></message>
    <message><source>Send.Confirm</source><translation>Diese Nachricht an %1 senden?

%2.</translation></message>
    <message><source>Send.ConfirmLater</source><translation>Diese Nachricht am %3 an %1 senden?

%2.</translation></message>
    <message><source>Send.Schedule</source><translation>Planen</translation></message>
    <message><source>Send.LaterInThePast</source><translation>Die Zeit für den späteren Versand ist schon vorbei. Wählen Sie eine spätere Zeit oder schalten Sie „Später senden“ aus, um jetzt zu senden.</translation></message>
    <message><source>Send.Scheduled</source><translation>Die Nachricht geht am %2 an %1 Empfänger (Auftrag %3). Der Sendeverlauf zeigt den Auftrag; „Auftrag abbrechen“ dort stoppt ihn, bevor jemand benachrichtigt wird.</translation></message>
    <message><source>Send.OwnNumberPrompt</source><translation>Ihre eigene Mobilnummer für Testnachrichten:</translation></message>
    <message><source>Send.TestRecipient</source><translation>Test an mich</translation></message>
    <message><source>Send.TestSent</source><translation>Die Testnachricht wurde an %1 gesendet.</translation></message>
    <message><source>Send.TimeLeft</source><translation> (noch etwa %1)</translation></message>
    <message><source>Send.Seconds</source><translation>%1 Sek.</translation></message>
    <message><source>Send.Minutes</source><translation>%1 Min.</translation></message>
    <message><source>Send.TooLong</source><translation>Die längste Nachricht hat %1 Zeichen; Twilio nimmt höchstens %2 an. Kürzen Sie die Nachricht vor dem Senden.</translation></message>
    <message><source>Send.DiscardQuestion</source><translation>Die geschriebene Nachricht verwerfen?</translation></message>
    <message><source>Send.Discard</source><translation>Verwerfen</translation></message>
    <message><source>Send.KeepEditing</source><translation>Weiter bearbeiten</translation></message>
    <message><source>Send.QuietHoursHeld</source><translation>%1 von %2 gesendet. Für die übrigen ist Ruhezeit: Der Versand geht am %3 von selbst weiter; bis dahin zeigt ihn der Sendeverlauf.</translation></message>
    <message><source>Send.StopAtFirstRefusal</source><translation>Bei der ersten abgelehnten Nummer anhalten</translation></message>
</context>
</TS>
