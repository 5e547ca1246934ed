<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>Menu.FeatureDemo</source><translation>Funktions-Demo</translation></message>
    <message><source>Menu.FeaturePermissions</source><translation>Funktionsrechte…</translation></message>
    <message><source>Menu.exportContacts</source><translation>Kontakte exportieren…</translation></message>
    <message><source>Menu.bulkSend</source><translation>Massenversand…</translation></message>
    <message><source>Menu.salesReports</source><translation>Verkaufsberichte…</translation></message>
    <message><source>Feature.exportContacts</source><translation>Kontakte exportieren</translation></message>
    <message><source>Feature.bulkSend</source><translation>Massenversand</translation></message>
    <message><source>Feature.salesReports</source><translation>Verkaufsberichte</translation></message>
    <message><source>Alert.FeatureUsed</source><translation>%1 steht Ihnen zur Verfügung. (%2.)</translation></message>
</context>
</TS>
