<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>KRFFramework</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Update.AvailablityInfo</source><translation>Eine neue Version von %1 ist verfügbar.</translation></message>
    <message><source>Update.Changes</source><translation>Neu in dieser Version:</translation></message>
    <message><source>Update.Title</source><translation>%1 %2 ist verfügbar</translation></message>
    <message><source>Update.Button.Accept</source><translation>Herunterladen</translation></message>
    <message><source>Update.Button.Cancel</source><translation>Später</translation></message>
    <message><source>Upgrade.Title</source><translation>%1 %2 ist verfügbar</translation></message>
    <message><source>Upgrade.Available</source><translation>Eine neue Version von %1 ist verfügbar.</translation></message>
    <message><source>Upgrade.WhatsNew</source><translation>Neu in Version %1:</translation></message>
    <message><source>Upgrade.Button.Skip</source><translation>Diese Version überspringen</translation></message>
    <message><source>Upgrade.Button.Accept</source><translation>Herunterladen</translation></message>
    <message><source>Window.StayOnTop</source><translation>Dieses Fenster vor allen anderen halten</translation></message>
    <message><source>Download.NotOpened</source><translation>Die Download-Seite konnte nicht geöffnet werden. Öffnen Sie sie in Ihrem Webbrowser:</translation></message>
    <message><source>Download.NotWebOrFile</source><translation>Der Download-Link ist weder eine Webadresse noch eine Datei auf diesem Computer und wird daher nicht geöffnet:</translation></message>
    <message><source>Download.NoFile</source><translation>Den Download gibt es nicht: Die Datei existiert nicht oder ist nicht erreichbar.</translation></message>
    <message><source>Download.FolderNotShown</source><translation>Der Ordner des Downloads konnte nicht angezeigt werden. Öffnen Sie ihn in Ihrer Dateiverwaltung:</translation></message>
</context>
</TS>
