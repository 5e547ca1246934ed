<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>GWMergeKeys</name>
    <message><source>Contact</source><translation>Kontakt</translation></message>
    <message><source>Prefix</source><translation>Titel</translation></message>
    <message><source>FirstName</source><translation>Vorname</translation></message>
    <message><source>MiddleName</source><translation>Zweiter Vorname</translation></message>
    <message><source>LastName</source><translation>Nachname</translation></message>
    <message><source>Suffix</source><translation>Namenszusatz</translation></message>
    <message><source>Nickname</source><translation>Spitzname</translation></message>
    <message><source>FullName</source><translation>Vollständiger Name</translation></message>
    <message><source>IndividualSalutation</source><translation>Persönliche Anrede</translation></message>
    <message><source>JobTitle</source><translation>Position</translation></message>
    <message><source>Birthday</source><translation>Geburtstag</translation></message>
    <message><source>Extra1</source><translation>Zusatzfeld 1</translation></message>
    <message><source>Extra2</source><translation>Zusatzfeld 2</translation></message>
    <message><source>Extra3</source><translation>Zusatzfeld 3</translation></message>
    <message><source>Extra4</source><translation>Zusatzfeld 4</translation></message>
    <message><source>Extra5</source><translation>Zusatzfeld 5</translation></message>
    <message><source>Extra6</source><translation>Zusatzfeld 6</translation></message>
    <message><source>Extra7</source><translation>Zusatzfeld 7</translation></message>
    <message><source>Extra8</source><translation>Zusatzfeld 8</translation></message>
    <message><source>Organization</source><translation>Firma</translation></message>
    <message><source>OrganizationName</source><translation>Name</translation></message>
    <message><source>Me</source><translation>Ich</translation></message>
    <message><source>MyOrganizationName</source><translation>Firma</translation></message>
    <message><source>RightNow</source><translation>Heute</translation></message>
    <message><source>ShortDate</source><translation>Datum kurz</translation></message>
    <message><source>LongDate</source><translation>Datum lang</translation></message>
    <message><source>ISODate</source><translation>ISO-Datum</translation></message>
    <message><source>Time</source><translation>Uhrzeit</translation></message>
    <message><source>DayName</source><translation>Wochentag</translation></message>
    <message><source>MonthName</source><translation>Monat</translation></message>
    <message><source>Year</source><translation>Jahr</translation></message>
</context>
</TS>
