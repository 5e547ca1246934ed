<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>SMS.Received</source><translation>SMS von %1 erhalten</translation></message>
    <message><source>Note.Media</source><translation>(%1 Bild(er) oder Datei(en), bei Twilio gespeichert)</translation></message>
    <message><source>Keyword.OptedOut</source><translation>Mit der Antwort %1 abgemeldet</translation></message>
    <message><source>Keyword.OptedIn</source><translation>SMS mit der Antwort %1 wieder erlaubt</translation></message>
    <message><source>Keyword.Help</source><translation>Mit der Antwort %1 um Hilfe gebeten (nichts geändert)</translation></message>
    <message><source>Fetch.NoAccount</source><translation>Es ist kein Twilio-Konto mit Absendernummer eingerichtet, daher werden keine Antworten abgerufen.</translation></message>
    <message><source>Fetch.InsecureServer</source><translation>Antworten werden nicht von %1 abgerufen: Der Twilio-Server muss über https erreicht werden.</translation></message>
    <message><source>Fetch.PageFailed</source><translation>Die Antworten an %1 konnten nicht alle abgerufen werden (%2); der nächste Abruf liest sie erneut.</translation></message>
    <message><source>Fetch.ForeignPage</source><translation>Twilios Liste der Antworten an %1 verwies für die nächste Seite woandershin; dem wurde nicht gefolgt.</translation></message>
    <message><source>Fetch.Stopped</source><translation>Der Abruf wurde angehalten; der nächste macht weiter.</translation></message>
    <message><source>Reply.NoNumber</source><translation>%1 hat keine Nummer, an die geantwortet werden kann.</translation></message>
    <message><source>Reply.OptedOut</source><translation>Die Antwort wurde nicht gesendet: %1 (%2) hat am %3 mit STOP geantwortet und möchte keine SMS mehr. Erst ein START von dieser Nummer erlaubt wieder SMS.</translation></message>
    <message><source>Reply.BadNumber</source><translation>Die Antwort wurde nicht gesendet: Die Nummer von %1 (%2): %3.</translation></message>
    <message><source>Contact.Deleted</source><translation>(gelöschter Kontakt)</translation></message>
    <message><source>Contact.Unknown</source><translation>(unbekannte Nummer)</translation></message>
    <message><source>Menu.Conversations</source><translation>Unterhaltungen…</translation></message>
    <message><source>Menu.ConversationsUnread</source><translation>Unterhaltungen… (%1 ungelesen)</translation></message>
    <message numerus="yes"><source>Status.Unread</source><translation><numerusform>%n ungelesene SMS-Antwort</numerusform><numerusform>%n ungelesene SMS-Antworten</numerusform></translation></message>
    <message><source>Window.Title</source><translation>Wrenlo – Unterhaltungen</translation></message>
    <message><source>Tab.Messages</source><translation>Nachrichten</translation></message>
    <message><source>Search.Placeholder</source><translation>Namen, Nummern und Nachrichten suchen</translation></message>
    <message><source>Service.WhateverMobile</source><translation>Whatever Mobile hat keine Schnittstelle für eingehende Nachrichten: Antworten auf darüber gesendete Nachrichten können nicht empfangen werden. Antworten werden nur von Twilio abgerufen.</translation></message>
    <message><source>Service.TwilioOnly</source><translation>Antworten werden nur von Twilio abgerufen; der gewählte Dienst kann keine empfangen.</translation></message>
    <message><source>List.Unknown</source><translation>Unbekannte Nummer</translation></message>
    <message><source>List.Deleted</source><translation>(gelöschter Kontakt)</translation></message>
    <message><source>List.None</source><translation>Noch keine Antworten.</translation></message>
    <message><source>List.UnreadTip</source><translation>%1 ungelesen</translation></message>
    <message><source>Unknown.Explained</source><translation>Kein Kontakt hat diese Nummer.</translation></message>
    <message><source>Unknown.Attach</source><translation>Einem Kontakt zuordnen…</translation></message>
    <message><source>Unknown.AttachPrompt</source><translation>Der Anfang des Vor- oder Nachnamens des Kontakts:</translation></message>
    <message><source>Unknown.Choose</source><translation>Kontakt:</translation></message>
    <message><source>Unknown.NoSuchContact</source><translation>Kein Kontaktname beginnt mit „%1“.</translation></message>
    <message><source>Unknown.NewContact</source><translation>Neuer Kontakt…</translation></message>
    <message><source>Unknown.NewContactPrompt</source><translation>Name des neuen Kontakts:</translation></message>
    <message><source>Unknown.Attached</source><translation>%1 Nachricht(en) jetzt bei %2, jede mit ihrer Notiz.</translation></message>
    <message><source>Thread.Shared</source><translation>Diese Nummer gehört auch zu: %1</translation></message>
    <message><source>Thread.Empty</source><translation>Keine Nachrichten.</translation></message>
    <message><source>Thread.Sent</source><translation>Gesendet</translation></message>
    <message><source>Thread.Rejected</source><translation>Nicht gesendet: %1</translation></message>
    <message><source>Thread.Sending</source><translation>Wird gesendet…</translation></message>
    <message><source>Reply.MergeFields</source><translation>Seriendruckfeld einfügen</translation></message>
    <message><source>Reply.Send</source><translation>Senden</translation></message>
    <message><source>Reply.Sending</source><translation>Wird gesendet…</translation></message>
    <message><source>Reply.Sent</source><translation>Gesendet.</translation></message>
    <message><source>Inbox.NotStored</source><translation>Die Antworten konnten nicht gespeichert werden: %1</translation></message>
    <message><source>List.UnknownOnly</source><translation>Nur unbekannte Nummern</translation></message>
</context>
</TS>
