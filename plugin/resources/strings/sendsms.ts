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
    <message numerus="yes">
        <source>CurrentObjectRecipients</source>
        <translation><numerusform>To %n contact</numerusform><numerusform>To %n contacts</numerusform></translation>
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
    <message>
        <source>Send.EmptyMessage</source>
        <translation>The message is empty. Write a message or pick a template; nothing was sent.</translation>
    </message>
    <message>
        <source>Send.UnknownService</source>
        <translation>The selected delivery service “%1” is not one Wrenlo knows. Choose a service in the preferences; nothing was sent.</translation>
    </message>
    <message>
        <source>Send.Summary</source>
        <translation>Sent %1 of %2.</translation>
    </message>
    <message>
        <source>Send.SummaryPending</source>
        <translation>Not sent yet: %1.</translation>
    </message>
    <message numerus="yes">
        <source>Send.SummaryMore</source>
        <translation><numerusform>… and %n more.</numerusform><numerusform>… and %n more.</numerusform></translation>
    </message>
    <message>
        <source>Send.Uncertain</source>
        <translation>may or may not have arrived (%1); check before sending it again</translation>
    </message>
    <message>
        <source>Send.Stopping</source>
        <translation>Stopping after the messages on their way…</translation>
    </message>
    <message>
        <source>Send.CloseWhileSending</source>
        <translation>Messages are still being sent. Stop sending and close the window? The recipients not yet texted stay in the send history and can be resumed.</translation>
    </message>
    <message>
        <source>Send.StopAndClose</source>
        <translation>Stop and Close</translation>
    </message>
    <message>
        <source>Send.KeepSending</source>
        <translation>Keep Sending</translation>
    </message>
    <message numerus="yes">
        <source>Send.HandedToWorkers</source>
        <translation><numerusform>The send to %n recipient was handed to the send workers (job %1).</numerusform><numerusform>The send to %n recipients was handed to the send workers (job %1).</numerusform></translation>
    </message>
    <message>
        <source>Wrenlo.resumeButton</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Alert.CaughtException</source>
        <translation>Caught Exception</translation>
    </message>
    <message>
        <source>Alert.UnknownException</source>
        <translation>Unknown exception</translation>
    </message>
</context>
</TS>
