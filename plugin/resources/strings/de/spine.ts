<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>__PRODUCT_NAME__</source><translation>Wrenlo</translation></message>
    <message><source>Menu.SendSMS</source><translation>SMS senden…</translation></message>
    <message><source>Menu.Preferences</source><translation>Einstellungen…</translation></message>
    <message><source>Menu.Help</source><translation>Wrenlo-Hilfe</translation></message>
    <message><source>About.MenuTitle</source><translation>Über %1</translation></message>
    <message><source>Help.url</source><translation>Help.de.html</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Sheet.Close</source><translation>Schließen</translation></message>
    <message><source>NoDefaultLabels.DialogMessage</source><translation>Es sind noch keine Telefon-Etiketten als Mobil-Etiketten gewählt. Wählen Sie sie im Bereich „Mobil-Etiketten“ der Wrenlo-Einstellungen.</translation></message>
    <message><source>NoDefaultService.DialogMessage</source><translation>Es ist noch kein Versanddienst gewählt. Wählen Sie einen in den Wrenlo-Einstellungen.</translation></message>
    <message numerus="yes"><source>ContactsWithoutNumber.DialogMessage</source><translation><numerusform>%n der gewählten Kontakte hat keine Telefonnummer mit einem Mobil-Etikett (%2).</numerusform><numerusform>%n der gewählten Kontakte haben keine Telefonnummer mit einem Mobil-Etikett (%2).</numerusform></translation></message>
    <message><source>ContactsWithoutNumber.DialogMessageAddition</source><translation>

Mit den übrigen Kontakten fortfahren?</translation></message>
    <message><source>ContactsWithoutNumber.Yes</source><translation>Fortfahren</translation></message>
    <message><source>ContactsWithoutNumber.No</source><translation>Abbrechen</translation></message>
    <message><source>IndividualSalutation</source><translation>Persönliche Anrede</translation></message>
    <message><source>ContactsOptedOut.ListEntry</source><translation>%1 (abgemeldet)</translation></message>
    <message><source>ContactsList.More</source><translation>… und %1 weitere</translation></message>
</context>
</TS>
