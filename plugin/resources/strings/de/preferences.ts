<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>ServicePreferences</source><translation>Dienst</translation></message>
    <message><source>LabelPreferences</source><translation>Mobil-Etiketten</translation></message>
    <message><source>TemplatePreferences</source><translation>Vorlagen</translation></message>
    <message><source>AppleMessages</source><translation>App „Nachrichten“</translation></message>
    <message><source>Service</source><translation>Versanddienst:</translation></message>
    <message><source>NothingToDo</source><translation>Die App „Nachrichten“ auf diesem Mac sendet die Nachrichten über das gekoppelte iPhone. Hier ist nichts einzurichten.</translation></message>
    <message><source>SID</source><translation>Account-SID:</translation></message>
    <message><source>Secret</source><translation>Auth-Token:</translation></message>
    <message><source>FromNumber</source><translation>Absendernummer:</translation></message>
    <message><source>Username</source><translation>Benutzername:</translation></message>
    <message><source>Password</source><translation>Passwort:</translation></message>
    <message><source>Labels</source><translation>Telefon-Etiketten, die als Mobilnummern gelten:</translation></message>
    <message><source>EnterLabelsInfo</source><translation>Tippen Sie die ersten Buchstaben eines Telefon-Etiketts ein und wählen Sie es aus der Liste. Wrenlo sendet an die erste Telefonnummer jedes Kontakts, deren Etikett eines dieser ist. Etiketten, die es in dieser Datenbank nicht gibt, werden beim Schließen des Fensters entfernt.</translation></message>
    <message><source>Template</source><translation>Vorlage</translation></message>
    <message><source>Placeholder.NewLabel</source><translation>Neue Vorlage</translation></message>
    <message><source>Help.AppleMessages</source><translation>„Nachrichten“ sendet jeden Text über die App „Nachrichten“ und das mit diesem Mac gekoppelte iPhone. Melden Sie sich in „Nachrichten“ an und schalten Sie auf dem iPhone die SMS-Weiterleitung ein; Wrenlo braucht kein eigenes Konto.</translation></message>
    <message><source>HelpLink.AppleMessages</source><translation>Wie das geht, erklärt Apple unter &lt;a href="https://support.apple.com/en-us/HT208386"&gt;SMS-Weiterleitung&lt;/a&gt;.</translation></message>
    <message><source>Help.Twilio</source><translation>Geben Sie die Account-SID und das Auth-Token Ihres Twilio-Kontos ein sowie einen Absender: eine Twilio-Telefonnummer Ihres Kontos in internationaler Form (+15005550006) oder eine alphanumerische Absenderkennung, wo Twilio sie erlaubt.</translation></message>
    <message><source>HelpLink.Twilio</source><translation>Beide Werte stehen im Dashboard der &lt;a href="https://console.twilio.com/"&gt;Twilio Console&lt;/a&gt;; Ihre Nummern finden Sie unter &lt;a href="https://console.twilio.com/us1/develop/phone-numbers/manage/incoming"&gt;Phone Numbers&lt;/a&gt;.</translation></message>
    <message><source>Help.WhateverMobile</source><translation>Geben Sie Benutzername und Passwort Ihres Whatever-Mobile-Gateway-Kontos ein und den Absender, den die Empfänger sehen: eine Nummer in internationaler Form oder einen Namen mit bis zu 11 Buchstaben. Nachrichten verwenden den Zeichensatz Latin-1.</translation></message>
    <message><source>HelpLink.WhateverMobile</source><translation>Konten und Absender verwalten Sie auf &lt;a href="https://www.whatevermobile.com/"&gt;whatevermobile.com&lt;/a&gt;.</translation></message>
    <message><source>Help.NoBrowser</source><translation>Es konnte kein Webbrowser für die Hilfeseite gestartet werden. Sie können die Seite selbst öffnen; sie liegt hier:
%1</translation></message>
    <message><source>Help.NotWritten</source><translation>Die Hilfeseite konnte nicht für den Browser vorbereitet werden (%1).</translation></message>
    <message><source>QuietHours.From</source><translation>Ruhezeit von</translation></message>
    <message><source>QuietHours.To</source><translation>bis</translation></message>
    <message><source>QuietHours.Note</source><translation>In dieser Zeit wird niemand benachrichtigt: in der Zeitzone des Empfängers, wenn die Nummer sie verrät, sonst in Ihrer. Ein Versand wartet, bis sie endet.</translation></message>
</context>
<context>
    <name>localizable</name>
    <message><source>Preferences.Title</source><translation>Wrenlo-Einstellungen</translation></message>
    <message><source>Preferences.HelpButton</source><translation>Hilfe zu diesem Dienst</translation></message>
    <message><source>Placeholder.TwilioSID</source><translation>AC…</translation></message>
    <message><source>Placeholder.FromNumber</source><translation>+15005550006</translation></message>
    <message><source>Templates.Add</source><translation>Vorlage hinzufügen</translation></message>
    <message><source>Templates.Remove</source><translation>Ausgewählte Vorlage entfernen</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Seriendruckfeld einfügen</translation></message>
    <message><source>Help.Generic</source><translation>Wählen Sie einen Versanddienst, um zu sehen, wie er eingerichtet wird.</translation></message>
    <message><source>HelpLink.Generic</source><translation>Plugins ▸ Wrenlo ▸ Wrenlo-Hilfe erklärt jeden Dienst Schritt für Schritt.</translation></message>
</context>
</TS>
