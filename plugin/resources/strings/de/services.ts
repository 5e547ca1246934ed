<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>KRFFramework</name>
    <message><source>FeatureEditor.Title</source><translation>Funktionsrechte</translation></message>
    <message><source>FeatureEditor.Explanation</source><translation>Wählen Sie eine Funktion und haken Sie die Benutzer an, die sie verwenden dürfen. „Alle“ gibt sie jedem Benutzer dieser Datenbank. Änderungen werden sofort gespeichert und gelten auf jedem Computer, der diese Datenbank öffnet.</translation></message>
    <message><source>FeatureEditor.Feature</source><translation>Funktion</translation></message>
    <message><source>FeatureEditor.Description</source><translation>Beschreibung</translation></message>
    <message><source>FeatureEditor.User</source><translation>Benutzer</translation></message>
    <message><source>FeatureEditor.Active</source><translation>Benutzer</translation></message>
    <message><source>FeatureEditor.AllUsers</source><translation>Alle</translation></message>
    <message><source>FeatureEditor.GrantedToAll</source><translation>Für alle Benutzer freigegeben. Entfernen Sie den Haken bei „Alle“, um Benutzer einzeln zu wählen.</translation></message>
    <message><source>FeatureEditor.NoOwnContact</source><translation>Dieser Benutzer hat keinen eigenen Kontakt, daher können ihm Funktionen nicht einzeln gegeben werden; nur „Alle“ schließt ihn ein.</translation></message>
    <message><source>Credentials.StoredInDatabase</source><translation>Diese Zugangsdaten liegen unverschlüsselt in dieser Datenbank: Jeder Benutzer der Datenbank kann sie lesen.</translation></message>
</context>
</TS>
