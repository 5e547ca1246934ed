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
        <source>Menu.Conversations</source>
        <translation>Conversations…</translation>
    </message>
    <message>
        <source>Menu.ConversationsUnread</source>
        <translation>Conversations… (%1 unread)</translation>
    </message>
    <message numerus="yes">
        <source>Status.Unread</source>
        <translation><numerusform>%n unread text message reply</numerusform><numerusform>%n unread text message replies</numerusform></translation>
    </message>
    <message>
        <source>Window.Title</source>
        <translation>Wrenlo – Conversations</translation>
    </message>
    <message>
        <source>Tab.Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Search.Placeholder</source>
        <translation>Search names, numbers and messages</translation>
    </message>
    <message>
        <source>Service.WhateverMobile</source>
        <translation>Whatever Mobile has no inbound interface: replies to messages sent through it cannot be received. Replies are fetched from Twilio only.</translation>
    </message>
    <message>
        <source>Service.TwilioOnly</source>
        <translation>Replies are fetched from Twilio only; the selected service cannot receive them.</translation>
    </message>
    <message>
        <source>List.Unknown</source>
        <translation>Unknown number</translation>
    </message>
    <message>
        <source>List.Deleted</source>
        <translation>(deleted contact)</translation>
    </message>
    <message>
        <source>List.None</source>
        <translation>No replies yet.</translation>
    </message>
    <message>
        <source>List.UnreadTip</source>
        <translation>%1 unread</translation>
    </message>
    <message>
        <source>Unknown.Explained</source>
        <translation>No contact has this number.</translation>
    </message>
    <message>
        <source>Unknown.Attach</source>
        <translation>Attach to Contact…</translation>
    </message>
    <message>
        <source>Unknown.AttachPrompt</source>
        <translation>The start of the contact's first or last name:</translation>
    </message>
    <message>
        <source>Unknown.Choose</source>
        <translation>Contact:</translation>
    </message>
    <message>
        <source>Unknown.NoSuchContact</source>
        <translation>No contact's name begins with "%1".</translation>
    </message>
    <message>
        <source>Unknown.NewContact</source>
        <translation>New Contact…</translation>
    </message>
    <message>
        <source>Unknown.NewContactPrompt</source>
        <translation>Name of the new contact:</translation>
    </message>
    <message>
        <source>Unknown.Attached</source>
        <translation>%1 message(s) now on %2, each with its note.</translation>
    </message>
    <message>
        <source>Thread.Shared</source>
        <translation>This number is also the number of: %1</translation>
    </message>
    <message>
        <source>Thread.Empty</source>
        <translation>No messages.</translation>
    </message>
    <message>
        <source>Thread.Sent</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Thread.Rejected</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Thread.Sending</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Reply.MergeFields</source>
        <translation>Insert Merge Field</translation>
    </message>
    <message>
        <source>Reply.Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Reply.Sending</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>Reply.Sent</source>
        <translation>Sent.</translation>
    </message>
    <message>
        <source>Inbox.NotStored</source>
        <translation>The replies could not be stored: %1</translation>
    </message>
    <message>
        <source>List.UnknownOnly</source>
        <translation>Unknown numbers only</translation>
    </message>
</context>
</TS>
