<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>SMS</source><translation>SMS</translation></message>
    <message><source>FeedbackAlert.SuccessMessage</source><translation>Alle Nachrichten wurden gesendet.</translation></message>
    <message><source>Twilio.InsecureServer</source><translation>Es wurde keine Nachricht gesendet: Die Twilio-Serveradresse %1 ist keine https-Adresse. Unverschlüsseltes http ist nur für Server auf diesem Computer erlaubt.</translation></message>
    <message><source>WhateverMobile.NotLatin1</source><translation>Die Nachricht an %1 (%2) wurde nicht gesendet: Whatever Mobile überträgt nur westeuropäische Zeichen (Latin-1), und die Nachricht enthält %3.</translation></message>
    <message><source>Messages.Unavailable</source><translation>Es wurde keine Nachricht gesendet: Die App „Nachrichten“ ist auf diesem Computer nicht erreichbar.</translation></message>
    <message><source>Delivery.DatabaseReadOnly</source><translation>Es wurde keine Nachricht gesendet: Die Datenbank %1 nimmt zurzeit keine Änderungen an, daher konnten die Notizen zu den Nachrichten nicht gespeichert werden.</translation></message>
    <message><source>Delivery.NoteNotSaved</source><translation>Die Nachricht an %1 (%2) wurde gesendet, aber ihre Notiz konnte nicht gespeichert werden. Tragen Sie die Notiz von Hand nach; weitere Nachrichten wurden nicht gesendet.</translation></message>
    <message><source>Delivery.NoAnswer</source><translation>Die Nachricht an %1 (%2) wurde möglicherweise nicht gesendet: Von %3 kam keine verwertbare Antwort. Weitere Nachrichten wurden nicht gesendet.</translation></message>
    <message><source>Delivery.Refused</source><translation>Die Nachricht an %1 (%2) wurde nicht gesendet: Der Server antwortete mit HTTP-Status %3. Weitere Nachrichten wurden nicht gesendet.</translation></message>
    <message><source>Messages.NotSent</source><translation>Die App „Nachrichten“ hat die Nachricht an %1 (%2) nicht gesendet.</translation></message>
    <message><source>WhateverMobile.NotLatin1Characters</source><translation>Nicht gesendet: Whatever Mobile überträgt nur westeuropäische Zeichen (Latin-1), und die Nachricht enthält %1.</translation></message>
    <message><source>Messages.NotTaken</source><translation>Die App „Nachrichten“ hat die Nachricht nicht angenommen.</translation></message>
    <message><source>Delivery.ConnectFailed</source><translation>Der Server ist nicht erreichbar (%1).</translation></message>
    <message><source>Delivery.RequestFailed</source><translation>Die Nachricht konnte nicht an den Server übergeben werden (%1).</translation></message>
    <message><source>Alert.ErrorTitle</source><translation>%1 – Fehler</translation></message>
    <message><source>Twilio.ResponseUnreadable</source><translation>Die Antwort konnte nicht gelesen werden. (JSON-Fehler)</translation></message>
    <message><source>Twilio.AccountNotAuthenticated</source><translation>Twilio hat die Konto-SID oder das Auth-Token nicht angenommen (%1). Prüfen Sie beides in den Einstellungen unter Dienst und setzen Sie den Versand dann fort; inzwischen wurde niemand sonst angeschrieben.</translation></message>
    <message><source>Twilio.SenderRefused</source><translation>Twilio hat die Absendernummer %2 für dieses Konto abgelehnt (%1). Wählen Sie in den Einstellungen unter Dienst eine Nummer, die dem Konto gehört, und setzen Sie den Versand dann fort; inzwischen wurde niemand sonst angeschrieben.</translation></message>
    <message><source>Twilio.AccountInactive</source><translation>Laut Twilio ist das Konto nicht aktiv (%1). Aktivieren Sie es bei Twilio und setzen Sie den Versand dann fort; inzwischen wurde niemand sonst angeschrieben.</translation></message>
    <message><source>WhateverMobile.AccountRefused</source><translation>Whatever Mobile hat Benutzer oder Passwort nicht angenommen (%1). Prüfen Sie beides in den Einstellungen unter Dienst und setzen Sie den Versand dann fort; inzwischen wurde niemand sonst angeschrieben.</translation></message>
    <message><source>Delivery.ServerFailed</source><translation>Der Server ist beim Antworten gescheitert (HTTP-Status %1): Die Nachricht wurde davor womöglich schon erstellt.</translation></message>
    <message><source>Delivery.HandlerFailed</source><translation>Die Nachricht konnte nicht verarbeitet werden: %1</translation></message>
    <message><source>Message.TooLong</source><translation>die Nachricht hat %1 Zeichen; %2 nimmt höchstens %3</translation></message>
    <message><source>Merge.TheMessage</source><translation>Die Nachricht</translation></message>
    <message><source>Merge.TheTemplate</source><translation>Die Vorlage „%1“</translation></message>
    <message><source>Merge.Failed</source><translation>%1 kann für %2 nicht zusammengeführt werden: %3. Es wurde nichts gesendet.</translation></message>
</context>
</TS>
