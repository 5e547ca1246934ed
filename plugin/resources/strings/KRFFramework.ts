<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>KRFFramework</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Update.AvailablityInfo</source>
        <translation>A new version of %1 is available.</translation>
    </message>
    <message>
        <source>Update.Changes</source>
        <translation>What is new:</translation>
    </message>
    <message>
        <source>Update.Title</source>
        <translation>%1 %2 is available</translation>
    </message>
    <message>
        <source>Update.Button.Accept</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Update.Button.Cancel</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>Upgrade.Title</source>
        <translation>%1 %2 is available</translation>
    </message>
    <message>
        <source>Upgrade.Available</source>
        <translation>A new version of %1 is available.</translation>
    </message>
    <message>
        <source>Upgrade.WhatsNew</source>
        <translation>What is new in version %1:</translation>
    </message>
    <message>
        <source>Upgrade.Button.Skip</source>
        <translation>Skip This Version</translation>
    </message>
    <message>
        <source>Upgrade.Button.Accept</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Window.StayOnTop</source>
        <translation>Keep this window in front of the others</translation>
    </message>
</context>
</TS>
