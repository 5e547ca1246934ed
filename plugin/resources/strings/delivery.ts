<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>FeedbackAlert.SuccessMessage</source>
        <translation>All messages were sent.</translation>
    </message>
    <message>
        <source>Twilio.InsecureServer</source>
        <translation>No message was sent: the Twilio server address %1 is not an https address. Plain http is used only for servers on this computer.</translation>
    </message>
    <message>
        <source>WhateverMobile.NotLatin1</source>
        <translation>The message to %1 (%2) was not sent: Whatever Mobile carries only Western European (Latin-1) characters, and the message holds %3.</translation>
    </message>
    <message>
        <source>Messages.Unavailable</source>
        <translation>No message was sent: the Messages app cannot be reached on this computer.</translation>
    </message>
    <message>
        <source>Delivery.DatabaseReadOnly</source>
        <translation>No message was sent: the database %1 does not take changes now, so the notes of the messages could not be saved.</translation>
    </message>
    <message>
        <source>Delivery.NoteNotSaved</source>
        <translation>The message to %1 (%2) was sent, but its note could not be saved. Add the note by hand; no further message was sent.</translation>
    </message>
    <message>
        <source>Delivery.NoAnswer</source>
        <translation>The message to %1 (%2) may not have been sent: no usable answer came from %3. No further message was sent.</translation>
    </message>
    <message>
        <source>Delivery.Refused</source>
        <translation>The message to %1 (%2) was not sent: the server answered with HTTP status %3. No further message was sent.</translation>
    </message>
    <message>
        <source>Messages.NotSent</source>
        <translation>The Messages app did not send the message to %1 (%2).</translation>
    </message>
    <message>
        <source>WhateverMobile.NotLatin1Characters</source>
        <translation>Not sent: Whatever Mobile carries only Western European (Latin-1) characters, and the message holds %1.</translation>
    </message>
    <message>
        <source>Messages.NotTaken</source>
        <translation>The Messages app did not take the message.</translation>
    </message>
    <message>
        <source>Delivery.ConnectFailed</source>
        <translation>The server could not be reached (%1).</translation>
    </message>
    <message>
        <source>Delivery.RequestFailed</source>
        <translation>The message could not be handed to the server (%1).</translation>
    </message>
    <message>
        <source>Twilio.AccountNotAuthenticated</source>
        <translation>Twilio did not accept the account SID or auth token (%1). Check them in Preferences, Service, then resume the send; nobody else was texted meanwhile.</translation>
    </message>
    <message>
        <source>Twilio.SenderRefused</source>
        <translation>Twilio refused the sender number %2 for this account (%1). Choose a number the account owns in Preferences, Service, then resume the send; nobody else was texted meanwhile.</translation>
    </message>
    <message>
        <source>Twilio.AccountInactive</source>
        <translation>Twilio says the account is not active (%1). Reactivate it with Twilio, then resume the send; nobody else was texted meanwhile.</translation>
    </message>
    <message>
        <source>WhateverMobile.AccountRefused</source>
        <translation>Whatever Mobile did not accept the user or password (%1). Check them in Preferences, Service, then resume the send; nobody else was texted meanwhile.</translation>
    </message>
    <message>
        <source>Delivery.ServerFailed</source>
        <translation>The server failed while answering (HTTP status %1): the message may have been made before it failed.</translation>
    </message>
    <message>
        <source>Delivery.HandlerFailed</source>
        <translation>The message could not be handled: %1</translation>
    </message>
    <message>
        <source>Alert.ErrorTitle</source>
        <translation>%1 – Error</translation>
    </message>
    <message>
        <source>Twilio.ResponseUnreadable</source>
        <translation>Response couldn't been read. (JSON Parsing Error)</translation>
    </message>
    <message>
        <source>Message.TooLong</source>
        <translation>the message has %1 characters; %2 takes at most %3</translation>
    </message>
    <message>
        <source>Merge.TheMessage</source>
        <translation>The message</translation>
    </message>
    <message>
        <source>Merge.TheTemplate</source>
        <translation>The template “%1”</translation>
    </message>
    <message>
        <source>Merge.Failed</source>
        <translation>%1 cannot be merged for %2: %3. Nothing was sent.</translation>
    </message>
</context>
</TS>
