<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Menu.SendHistory</source>
        <translation>Send History…</translation>
    </message>
    <message>
        <source>History.Title</source>
        <translation>Wrenlo – Send History</translation>
    </message>
    <message>
        <source>History.JobColumns</source>
        <translation>Job|Created|Starts|By|Service|State|Sent|Note</translation>
    </message>
    <message>
        <source>History.RecipientColumns</source>
        <translation>Recipient|Number|State|Delivery|Message id or reason|Message</translation>
    </message>
    <message>
        <source>History.Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>History.Cancel</source>
        <translation>Cancel Job</translation>
    </message>
    <message>
        <source>History.Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>History.State.running</source>
        <translation>sending</translation>
    </message>
    <message>
        <source>History.State.stopped</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>History.State.finished</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>History.Counts</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>History.RecipientState.pending</source>
        <translation>not sent yet</translation>
    </message>
    <message>
        <source>History.RecipientState.claimed</source>
        <translation>about to be sent</translation>
    </message>
    <message>
        <source>History.RecipientState.in_flight</source>
        <translation>on its way</translation>
    </message>
    <message>
        <source>History.RecipientState.accepted</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>History.RecipientState.rejected</source>
        <translation>refused</translation>
    </message>
    <message>
        <source>History.RecipientState.skipped</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>History.RecipientState.uncertain</source>
        <translation>uncertain – check before sending again</translation>
    </message>
    <message>
        <source>History.CancelledReason</source>
        <translation>The send was cancelled before this message went out.</translation>
    </message>
    <message>
        <source>History.State.waiting</source>
        <translation>waiting to start</translation>
    </message>
    <message>
        <source>History.CancelledBeforeStart</source>
        <translation>cancelled before it started</translation>
    </message>
    <message>
        <source>History.DeliveryAsking</source>
        <translation>Asking Twilio how the messages were delivered…</translation>
    </message>
    <message>
        <source>History.RecipientState.looking_up</source>
        <translation>being looked up</translation>
    </message>
    <message>
        <source>History.SendAgain</source>
        <translation>Send Again to the Failed</translation>
    </message>
    <message>
        <source>History.SendAgainQuestion</source>
        <translation>Send the message again to the %1 recipients who did not get it? They become a new job.</translation>
    </message>
    <message>
        <source>History.SendAgainButton</source>
        <translation>Send Again</translation>
    </message>
    <message>
        <source>History.Count.queued</source>
        <translation>%1 queued</translation>
    </message>
    <message>
        <source>History.Count.sent</source>
        <translation>%1 sent</translation>
    </message>
    <message>
        <source>History.Count.delivered</source>
        <translation>%1 delivered</translation>
    </message>
    <message>
        <source>History.Count.failed</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>History.Count.undelivered</source>
        <translation>%1 undelivered</translation>
    </message>
    <message>
        <source>History.Count.refused</source>
        <translation>%1 refused</translation>
    </message>
    <message>
        <source>History.Count.optedOut</source>
        <translation>%1 opted out</translation>
    </message>
    <message>
        <source>Journal.SenderStopped</source>
        <translation>The sender stopped while this message was on its way.</translation>
    </message>
    <message>
        <source>Job.NoSuchJob</source>
        <translation>There is no send job %1.</translation>
    </message>
    <message>
        <source>Job.StoppedInFlight</source>
        <translation>The send was stopped while this message was on its way.</translation>
    </message>
</context>
</TS>
