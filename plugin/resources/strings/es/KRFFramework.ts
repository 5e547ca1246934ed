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
    <message><source>Download.NotOpened</source><translation>No se ha podido abrir la página de descarga. Ábrala en su navegador web:</translation></message>
    <message><source>Download.NotWebOrFile</source><translation>El enlace de descarga no es una dirección web ni un archivo de este ordenador, así que no se abre:</translation></message>
    <message><source>Download.NoFile</source><translation>La descarga no está: el archivo no existe o no se puede acceder a él.</translation></message>
    <message><source>Download.FolderNotShown</source><translation>No se ha podido mostrar la carpeta de la descarga. Ábrala en su gestor de archivos:</translation></message>
</context>
</TS>
