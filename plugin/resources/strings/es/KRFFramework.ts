<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>KRFFramework</name>
    <message><source>OK</source><translation>Aceptar</translation></message>
    <message><source>Update.AvailablityInfo</source><translation>Hay una nueva versión de %1 disponible.</translation></message>
    <message><source>Update.Changes</source><translation>Novedades:</translation></message>
    <message><source>Update.Title</source><translation>%1 %2 está disponible</translation></message>
    <message><source>Update.Button.Accept</source><translation>Descargar</translation></message>
    <message><source>Update.Button.Cancel</source><translation>Ahora no</translation></message>
    <message><source>Upgrade.Title</source><translation>%1 %2 está disponible</translation></message>
    <message><source>Upgrade.Available</source><translation>Hay una nueva versión de %1 disponible.</translation></message>
    <message><source>Upgrade.WhatsNew</source><translation>Novedades de la versión %1:</translation></message>
    <message><source>Upgrade.Button.Skip</source><translation>Omitir esta versión</translation></message>
    <message><source>Upgrade.Button.Accept</source><translation>Descargar</translation></message>
    <message><source>Window.StayOnTop</source><translation>Mantener esta ventana delante de las demás</translation></message>
</context>
</TS>
