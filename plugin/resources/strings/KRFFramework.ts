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
    <message>
        <source>Download.NotOpened</source>
        <translation>The download page could not be opened. Open it in your web browser:</translation>
    </message>
    <message>
        <source>Download.NotWebOrFile</source>
        <translation>The download link is neither a web address nor a file on this computer, so it is not opened:</translation>
    </message>
    <message>
        <source>Download.NoFile</source>
        <translation>The download is not there: the file does not exist or cannot be reached.</translation>
    </message>
    <message>
        <source>Download.FolderNotShown</source>
        <translation>The folder of the download could not be shown. Open it in your file manager:</translation>
    </message>
</context>
</TS>
