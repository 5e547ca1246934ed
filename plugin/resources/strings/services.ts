<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>KRFFramework</name>
    <message>
        <source>FeatureEditor.Title</source>
        <translation>Feature Permissions</translation>
    </message>
    <message>
        <source>FeatureEditor.Explanation</source>
        <translation>Choose a feature, then tick the users who may use it. “All” gives it to every user of this database. Changes are saved at once and apply on every computer that opens this database.</translation>
    </message>
    <message>
        <source>FeatureEditor.Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>FeatureEditor.Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>FeatureEditor.User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>FeatureEditor.Active</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>FeatureEditor.AllUsers</source>
        <translation>All</translation>
    </message>
    <message>
        <source>FeatureEditor.GrantedToAll</source>
        <translation>Granted to all users. Untick “All” to choose users one by one.</translation>
    </message>
    <message>
        <source>FeatureEditor.NoOwnContact</source>
        <translation>This user has no contact of their own, so features cannot be given to them one by one; only “All” includes them.</translation>
    </message>
    <message>
        <source>Credentials.StoredInDatabase</source>
        <translation>These credentials are kept in this database, unencrypted: every user of the database can read them.</translation>
    </message>
</context>
</TS>
