<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>CLI.NeedsQualifier</source><translation>--to needs a qualifier; --to TRUEPREDICATE selects every contact</translation></message>
    <message><source>CLI.NoContact</source><translation>there is no contact with the id %1</translation></message>
    <message><source>CLI.UnknownService</source><translation>the selected service %1 is unknown</translation></message>
    <message><source>CLI.JobToLookAt</source><translation>job %1 (wrenlo-send show %1, resume %1)</translation></message>
    <message><source>CLI.NoJob</source><translation>there is no send job %1</translation></message>
    <message><source>CLI.JobBusy</source><translation>job %1 is being sent by another process</translation></message>
    <message numerus="yes"><source>CLI.LookedUp</source><translation><numerusform>looked up %n uncertain message</numerusform><numerusform>looked up %n uncertain messages</numerusform></translation></message>
    <message><source>CLI.NotCancelled</source><translation>job %1 has already started or ended; it is not cancelled</translation></message>
    <message><source>CLI.Cancelled</source><translation>job %1 is cancelled; nobody was texted</translation></message>
    <message><source>CLI.NoUser</source><translation>there is no user %1</translation></message>
    <message><source>CLI.SignInFailed</source><translation>signing in to %1 failed</translation></message>
    <message><source>CLI.NoTemplate</source><translation>there is no template named %1</translation></message>
    <message><source>CLI.NoMatch</source><translation>no contact matches</translation></message>
    <message><source>CLI.NothingSent</source><translation>nothing was sent (--yes sends to the contacts that have a mobile number)</translation></message>
    <message><source>CLI.DryRun</source><translation>dry run, nothing sent; the merged texts are in send job %1</translation></message>
    <message numerus="yes"><source>CLI.StartsAt</source><translation><numerusform>job %1 with %n recipient starts at %2 (wrenlo-send cancel %1 stops it)</numerusform><numerusform>job %1 with %n recipients starts at %2 (wrenlo-send cancel %1 stops it)</numerusform></translation></message>
    <message numerus="yes"><source>CLI.ToWorkers</source><translation><numerusform>job %1 with %n recipient is left to the workers</numerusform><numerusform>job %1 with %n recipients is left to the workers</numerusform></translation></message>
    <message numerus="yes"><source>CLI.Fetched</source><translation><numerusform>fetched %n new message</numerusform><numerusform>fetched %n new messages</numerusform></translation></message>
    <message><source>CLI.RepliesNotStored</source><translation>the replies could not be stored: %1</translation></message>
    <message><source>CLI.NeedsJob</source><translation>%1 needs the number of a send job</translation></message>
    <message><source>CLI.ReplyNeedsContact</source><translation>reply needs a contact's id or a number</translation></message>
    <message><source>CLI.UnknownCommand</source><translation>unknown command %1</translation></message>
    <message><source>CLI.UnknownOption</source><translation>unknown option %1</translation></message>
    <message><source>CLI.UnexpectedArgument</source><translation>unexpected argument %1</translation></message>
    <message><source>CLI.NeedsValue</source><translation>%1 needs a value</translation></message>
    <message><source>CLI.BadRate</source><translation>--rate needs a number of messages per second, not %1</translation></message>
    <message><source>CLI.BadTime</source><translation>--at needs a date and time such as 2026-12-19T09:00, not %1</translation></message>
    <message><source>CLI.TimeInThePast</source><translation>--at %1 is in the past</translation></message>
    <message><source>CLI.BadConcurrency</source><translation>--concurrency needs a whole number of 1 or more, not %1</translation></message>
    <message><source>CLI.UnreadWithInbox</source><translation>--unread goes with inbox</translation></message>
    <message><source>CLI.JsonWith</source><translation>--json goes with --dry-run or inbox</translation></message>
    <message><source>CLI.ReplyTakes</source><translation>reply takes a contact and --text, nothing else</translation></message>
    <message><source>CLI.TakesNoRecipients</source><translation>%1 takes no recipients or message</translation></message>
    <message><source>CLI.ToAndContact</source><translation>--to and --contact cannot go together</translation></message>
    <message><source>CLI.RecipientsMissing</source><translation>the recipients are missing (--to or --contact)</translation></message>
    <message><source>CLI.TextAndTemplate</source><translation>--text and --template cannot go together</translation></message>
    <message><source>CLI.MessageMissing</source><translation>the message is missing (--text or --template)</translation></message>
</context>
</TS>
