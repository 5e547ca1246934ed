<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>GWMergeKeys</name>
    <message><source>Contact</source><translation>Contact</translation></message>
    <message><source>Prefix</source><translation>Civilité</translation></message>
    <message><source>FirstName</source><translation>Prénom</translation></message>
    <message><source>MiddleName</source><translation>Deuxième prénom</translation></message>
    <message><source>LastName</source><translation>Nom</translation></message>
    <message><source>Suffix</source><translation>Suffixe</translation></message>
    <message><source>Nickname</source><translation>Surnom</translation></message>
    <message><source>FullName</source><translation>Nom complet</translation></message>
    <message><source>IndividualSalutation</source><translation>Formule d’appel personnelle</translation></message>
    <message><source>JobTitle</source><translation>Fonction</translation></message>
    <message><source>Birthday</source><translation>Anniversaire</translation></message>
    <message><source>Extra1</source><translation>Champ supplémentaire 1</translation></message>
    <message><source>Extra2</source><translation>Champ supplémentaire 2</translation></message>
    <message><source>Extra3</source><translation>Champ supplémentaire 3</translation></message>
    <message><source>Extra4</source><translation>Champ supplémentaire 4</translation></message>
    <message><source>Extra5</source><translation>Champ supplémentaire 5</translation></message>
    <message><source>Extra6</source><translation>Champ supplémentaire 6</translation></message>
    <message><source>Extra7</source><translation>Champ supplémentaire 7</translation></message>
    <message><source>Extra8</source><translation>Champ supplémentaire 8</translation></message>
    <message><source>Organization</source><translation>Organisation</translation></message>
    <message><source>OrganizationName</source><translation>Nom</translation></message>
    <message><source>Me</source><translation>Moi</translation></message>
    <message><source>MyOrganizationName</source><translation>Organisation</translation></message>
    <message><source>RightNow</source><translation>Aujourd’hui</translation></message>
    <message><source>ShortDate</source><translation>Date courte</translation></message>
    <message><source>LongDate</source><translation>Date longue</translation></message>
    <message><source>ISODate</source><translation>Date ISO</translation></message>
    <message><source>Time</source><translation>Heure</translation></message>
    <message><source>DayName</source><translation>Jour de la semaine</translation></message>
    <message><source>MonthName</source><translation>Mois</translation></message>
    <message><source>Year</source><translation>Année</translation></message>
</context>
</TS>
