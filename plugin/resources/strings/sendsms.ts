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
    <message>
        <source>Send.QuitWhileSending</source>
        <translation>Messages are still being sent (%1 of %2 done). Stop sending and quit? The recipients not yet texted stay in Send History, where the send can be resumed.</translation>
    </message>
    <message>
        <source>Send.EachNumberOnce</source>
        <translation>Text each number once (%1 of the recipients share a number)</translation>
    </message>
    <message>
        <source>Send.SharesNumber</source>
        <translation>%1 shares %2 with %3, who is texted</translation>
    </message>
    <message>
        <source>Send.Later</source>
        <translation>Send later:</translation>
    </message>
    <message>
        <source>Send.TestToMe</source>
        <translation>Send a Test to Me</translation>
    </message>
    <message>
        <source>Send.ConfirmOnePerson</source>
        <translation>1 person</translation>
    </message>
    <message>
        <source>Send.ConfirmPeople</source>
        <translation>%1 people</translation>
    </message>
    <message>
        <source>Send.Confirm</source>
        <translation>Send this message to %1?

%2.</translation>
    </message>
    <message>
        <source>Send.ConfirmLater</source>
        <translation>Send this message to %1 on %3?

%2.</translation>
    </message>
    <message>
        <source>Send.Schedule</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>Send.LaterInThePast</source>
        <translation>The time to send later has passed already. Choose a later time, or clear Send later to send now.</translation>
    </message>
    <message>
        <source>Send.Scheduled</source>
        <translation>The message goes out to %1 recipients on %2 (job %3). Send History shows the job; Cancel Job there stops it before anyone is texted.</translation>
    </message>
    <message>
        <source>Send.OwnNumberPrompt</source>
        <translation>Your own mobile number, for test messages:</translation>
    </message>
    <message>
        <source>Send.TestRecipient</source>
        <translation>Test to me</translation>
    </message>
    <message>
        <source>Send.TestSent</source>
        <translation>The test message was sent to %1.</translation>
    </message>
    <message>
        <source>Send.TimeLeft</source>
        <translation> (about %1 left)</translation>
    </message>
    <message>
        <source>Send.Seconds</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Send.Minutes</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Send.StopAndQuit</source>
        <translation>Stop and Quit</translation>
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
        <source>Send.JournalFailed</source>
        <translation>The send journal could not be written (%1), so the send stopped. %2 messages went out whose outcome is not recorded yet; resume the job to look them up.</translation>
    </message>
    <message>
        <source>Send.DryRunNotResumable</source>
        <translation>Job %1 was a dry run: it is never sent. Send the message again to text these recipients.</translation>
    </message>
    <message>
        <source>Send.BeingSent</source>
        <translation>Job %1 is being sent by another process.</translation>
    </message>
    <message>
        <source>Send.Stopped</source>
        <translation>Stopped: %1</translation>
    </message>
    <message>
        <source>Send.TooLong</source>
        <translation>The longest message comes to %1 characters; Twilio takes at most %2. Shorten the message before sending.</translation>
    </message>
    <message>
        <source>Send.DiscardQuestion</source>
        <translation>Discard the message you have written?</translation>
    </message>
    <message>
        <source>Send.Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Send.KeepEditing</source>
        <translation>Keep Editing</translation>
    </message>
    <message>
        <source>Alert.CaughtException</source>
        <translation>Caught Exception</translation>
    </message>
    <message>
        <source>Alert.UnknownException</source>
        <translation>Unknown exception</translation>
    </message>
    <message>
        <source>Send.QuietHoursHeld</source>
        <translation>Sent %1 of %2. The others are in their quiet hours: the send goes on by itself on %3, and Send History shows it until then.</translation>
    </message>
    <message>
        <source>Send.StopAtFirstRefusal</source>
        <translation>Stop at the first refused number</translation>
    </message>
</context>
</TS>
