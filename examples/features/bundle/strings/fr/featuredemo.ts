<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>Menu.FeatureDemo</source><translation>Démo des fonctions</translation></message>
    <message><source>Menu.FeaturePermissions</source><translation>Droits d’accès aux fonctions…</translation></message>
    <message><source>Menu.exportContacts</source><translation>Exporter les contacts…</translation></message>
    <message><source>Menu.bulkSend</source><translation>Envoi groupé…</translation></message>
    <message><source>Menu.salesReports</source><translation>Rapports de ventes…</translation></message>
    <message><source>Feature.exportContacts</source><translation>Exporter les contacts</translation></message>
    <message><source>Feature.bulkSend</source><translation>Envoi groupé</translation></message>
    <message><source>Feature.salesReports</source><translation>Rapports de ventes</translation></message>
    <message><source>Alert.FeatureUsed</source><translation>%1 est à votre disposition. (%2.)</translation></message>
</context>
</TS>
