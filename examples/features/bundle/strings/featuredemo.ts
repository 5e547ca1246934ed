<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Menu.FeatureDemo</source>
        <translation>Feature Demo</translation>
    </message>
    <message>
        <source>Menu.FeaturePermissions</source>
        <translation>Feature Permissions…</translation>
    </message>
    <message>
        <source>Menu.exportContacts</source>
        <translation>Export Contacts…</translation>
    </message>
    <message>
        <source>Menu.bulkSend</source>
        <translation>Bulk Send…</translation>
    </message>
    <message>
        <source>Menu.salesReports</source>
        <translation>Sales Reports…</translation>
    </message>
    <message>
        <source>Feature.exportContacts</source>
        <translation>Export Contacts</translation>
    </message>
    <message>
        <source>Feature.bulkSend</source>
        <translation>Bulk Send</translation>
    </message>
    <message>
        <source>Feature.salesReports</source>
        <translation>Sales Reports</translation>
    </message>
    <message>
        <source>Alert.FeatureUsed</source>
        <translation>%1 is available to you. (%2.)</translation>
    </message>
</context>
</TS>
