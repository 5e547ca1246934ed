<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Wrenlo.instructionText</source>
        <translation>Write your message. Pick a template or insert merge fields; each recipient gets the fields filled from their own contact.</translation>
    </message>
    <message>
        <source>Wrenlo.mainCancelButton</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Wrenlo.sendButton</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Wrenlo.templateCancelButton</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Wrenlo.templateCreateButton</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Wrenlo.templateNameLabel</source>
        <translation>Template name:</translation>
    </message>
    <message>
        <source>Wrenlo.mergeFieldsLabel</source>
        <translation>Merge fields (double-click to insert):</translation>
    </message>
    <message>
        <source>Wrenlo.sendProgress</source>
        <translation>Sending %1 of %2…</translation>
    </message>
    <message>
        <source>CurrentService</source>
        <translation>Sending with %1</translation>
    </message>
    <message>
        <source>appleMessages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>twilio</source>
        <translation>Twilio</translation>
    </message>
    <message>
        <source>whateverMobile</source>
        <translation>Whatever Mobile</translation>
    </message>
    <message>
        <source>CurrentObjectRecipient</source>
        <translation>To %1 (%2)</translation>
    </message>
    <message>
        <source>CurrentObjectRecipients</source>
        <translation>To %1 contacts</translation>
    </message>
    <message>
        <source>pullDown.Templates</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>pullDown.SaveAsTemplate</source>
        <translation>Save as Template…</translation>
    </message>
    <message>
        <source>pullDown.MergeKeys</source>
        <translation>Insert Merge Field</translation>
    </message>
</context>
</TS>
