<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>ServicePreferences</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>LabelPreferences</source>
        <translation>Mobile Labels</translation>
    </message>
    <message>
        <source>TemplatePreferences</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>AppleMessages</source>
        <translation>Messages app</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Delivery service:</translation>
    </message>
    <message>
        <source>NothingToDo</source>
        <translation>The Messages app on this Mac sends the messages through the iPhone paired with it. There is nothing to set up here.</translation>
    </message>
    <message>
        <source>SID</source>
        <translation>Account SID:</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>Auth token:</translation>
    </message>
    <message>
        <source>FromNumber</source>
        <translation>Sender number:</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Phone labels that count as mobile numbers:</translation>
    </message>
    <message>
        <source>EnterLabelsInfo</source>
        <translation>Type the first letters of a phone label and pick it from the list. Wrenlo sends to the first phone of each contact whose label is one of these. Labels that do not exist in this database are dropped when you close the window.</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Placeholder.NewLabel</source>
        <translation>New Template</translation>
    </message>
    <message>
        <source>Help.AppleMessages</source>
        <translation>Messages sends each text through the Messages app and the iPhone paired with this Mac. Sign in to Messages and turn on Text Message Forwarding on the iPhone; Wrenlo needs no account of its own.</translation>
    </message>
    <message>
        <source>HelpLink.AppleMessages</source>
        <translation>Apple explains the set-up in &lt;a href="https://support.apple.com/en-us/HT208386"&gt;Text Message Forwarding&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Help.Twilio</source>
        <translation>Enter the Account SID and the Auth Token of your Twilio account, and a sender: a Twilio phone number of your account in international form (+15005550006) or an alphanumeric sender ID where Twilio allows one.</translation>
    </message>
    <message>
        <source>HelpLink.Twilio</source>
        <translation>Both values are on the dashboard of the &lt;a href="https://console.twilio.com/"&gt;Twilio Console&lt;/a&gt;; your numbers are listed under &lt;a href="https://console.twilio.com/us1/develop/phone-numbers/manage/incoming"&gt;Phone Numbers&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Help.WhateverMobile</source>
        <translation>Enter the user name and password of your Whatever Mobile gateway account and the sender shown to the recipients: a number in international form or a name of up to 11 letters. Messages use the Latin-1 character set.</translation>
    </message>
    <message>
        <source>HelpLink.WhateverMobile</source>
        <translation>Accounts and senders are managed at &lt;a href="https://www.whatevermobile.com/"&gt;whatevermobile.com&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Help.NoBrowser</source>
        <translation>No web browser could be started to show the help page. You can open it yourself; it is here:
%1</translation>
    </message>
    <message>
        <source>Help.NotWritten</source>
        <translation>The help page could not be prepared for the browser (%1).</translation>
    </message>
    <message>
        <source>QuietHours.From</source>
        <translation>Quiet hours from</translation>
    </message>
    <message>
        <source>QuietHours.To</source>
        <translation>to</translation>
    </message>
    <message>
        <source>QuietHours.Note</source>
        <translation>Nobody is texted in these hours: in the recipient’s time zone where the number tells it, else in yours. A send waits for them to end.</translation>
    </message>
</context>
<context>
    <name>localizable</name>
    <message>
        <source>Preferences.Title</source>
        <translation>Wrenlo Preferences</translation>
    </message>
    <message>
        <source>Preferences.HelpButton</source>
        <translation>Help for this service</translation>
    </message>
    <message>
        <source>Placeholder.TwilioSID</source>
        <translation>AC…</translation>
    </message>
    <message>
        <source>Placeholder.FromNumber</source>
        <translation>+15005550006</translation>
    </message>
    <message>
        <source>Templates.Add</source>
        <translation>Add a template</translation>
    </message>
    <message>
        <source>Templates.Remove</source>
        <translation>Remove the selected template</translation>
    </message>
    <message>
        <source>pullDown.MergeKeys</source>
        <translation>Insert Merge Field</translation>
    </message>
    <message>
        <source>Help.Generic</source>
        <translation>Choose a delivery service to see how to set it up.</translation>
    </message>
    <message>
        <source>HelpLink.Generic</source>
        <translation>Plugins ▸ Wrenlo ▸ Wrenlo Help explains every service step by step.</translation>
    </message>
</context>
</TS>
