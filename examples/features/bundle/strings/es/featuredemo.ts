<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>Menu.FeatureDemo</source><translation>Demo de funciones</translation></message>
    <message><source>Menu.FeaturePermissions</source><translation>Permisos de funciones…</translation></message>
    <message><source>Menu.exportContacts</source><translation>Exportar contactos…</translation></message>
    <message><source>Menu.bulkSend</source><translation>Envío masivo…</translation></message>
    <message><source>Menu.salesReports</source><translation>Informes de ventas…</translation></message>
    <message><source>Feature.exportContacts</source><translation>Exportar contactos</translation></message>
    <message><source>Feature.bulkSend</source><translation>Envío masivo</translation></message>
    <message><source>Feature.salesReports</source><translation>Informes de ventas</translation></message>
    <message><source>Alert.FeatureUsed</source><translation>%1 está a su disposición. (%2.)</translation></message>
</context>
</TS>
