<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>SMS.Received</source>
        <translation>SMS received from %1</translation>
    </message>
    <message>
        <source>Note.Media</source>
        <translation>(%1 picture(s) or file(s), kept at Twilio)</translation>
    </message>
    <message>
        <source>Keyword.OptedOut</source>
        <translation>Opted out by replying %1</translation>
    </message>
    <message>
        <source>Keyword.OptedIn</source>
        <translation>Texts allowed again by replying %1</translation>
    </message>
    <message>
        <source>Keyword.Help</source>
        <translation>Asked for help by replying %1 (nothing changed)</translation>
    </message>
    <message>
        <source>Fetch.NoAccount</source>
        <translation>No Twilio account with a sender number is set up, so no replies are fetched.</translation>
    </message>
    <message>
        <source>Fetch.InsecureServer</source>
        <translation>Replies are not fetched from %1: the Twilio server must be reached over https.</translation>
    </message>
    <message>
        <source>Fetch.PageFailed</source>
        <translation>The replies to %1 could not all be fetched (%2); the next fetch reads them again.</translation>
    </message>
    <message>
        <source>Fetch.ForeignPage</source>
        <translation>Twilio's list of replies to %1 pointed elsewhere for its next page; it was not followed.</translation>
    </message>
    <message>
        <source>Fetch.Stopped</source>
        <translation>The fetch was stopped; the next one goes on.</translation>
    </message>
    <message>
        <source>Reply.NoNumber</source>
        <translation>%1 has no number to answer at.</translation>
    </message>
    <message>
        <source>Reply.OptedOut</source>
        <translation>The reply was not sent: %1 (%2) replied STOP on %3 and asked for no more text messages. Only a START from that number allows texts again.</translation>
    </message>
    <message>
        <source>Reply.BadNumber</source>
        <translation>The reply was not sent: the number of %1 (%2) %3.</translation>
    </message>
    <message>
        <source>Contact.Deleted</source>
        <translation>(deleted contact)</translation>
    </message>
    <message>
        <source>Contact.Unknown</source>
        <translation>(unknown number)</translation>
    </message>
    <message>
        <source>Inbox.NotStored</source>
        <translation>The replies could not be stored: %1</translation>
    </message>
</context>
</TS>
