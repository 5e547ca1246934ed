<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Number.Empty</source>
        <translation>the number is empty</translation>
    </message>
    <message>
        <source>Number.NotANumber</source>
        <translation>this is not a phone number</translation>
    </message>
    <message>
        <source>Number.NoRegion</source>
        <translation>the number has no country code (+…) and no default region is set</translation>
    </message>
    <message>
        <source>Number.UnknownCountryCode</source>
        <translation>the country code is unknown</translation>
    </message>
    <message>
        <source>Number.TooShort</source>
        <translation>the number has too few digits</translation>
    </message>
    <message>
        <source>Number.TooLong</source>
        <translation>the number has too many digits</translation>
    </message>
    <message>
        <source>Number.InvalidLength</source>
        <translation>the number has a length no number of its country has</translation>
    </message>
    <message>
        <source>Number.HasExtension</source>
        <translation>the number has an extension, which a text message cannot reach</translation>
    </message>
    <message>
        <source>Number.OptedOut</source>
        <translation>opted out (replied STOP)</translation>
    </message>
    <message numerus="yes">
        <source>ContactsOptedOut.DialogMessage</source>
        <translation><numerusform>%n of the selected contacts replied STOP to an earlier message and is opted out.</numerusform><numerusform>%n of the selected contacts replied STOP to an earlier message and are opted out.</numerusform></translation>
    </message>
    <message>
        <source>Numbers.Skipped</source>
        <translation>Not sent to these recipients:
%1</translation>
    </message>
    <message>
        <source>Numbers.SkippedLine</source>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>Preview.Button</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Preview.Column.Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Preview.Column.Number</source>
        <translation>Number as sent</translation>
    </message>
    <message>
        <source>Preview.Column.Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Preview.Column.Encoding</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Preview.Column.Segments</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>Preview.Column.Warnings</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Preview.NoMobileNumber</source>
        <translation>no mobile number</translation>
    </message>
    <message>
        <source>Preview.EmptyField</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>Preview.Totals</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>Preview.Messages</source>
        <translation><numerusform>%n message</numerusform><numerusform>%n messages</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Preview.Segments</source>
        <translation><numerusform>%n segment</numerusform><numerusform>%n segments</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Preview.WarningCount</source>
        <translation><numerusform>%n recipient with warnings</numerusform><numerusform>%n recipients with warnings</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Preview.NotSentCount</source>
        <translation><numerusform>%n will not be sent</numerusform><numerusform>%n will not be sent</numerusform></translation>
    </message>
    <message>
        <source>Counter.Longest</source>
        <translation>Longest message: %1</translation>
    </message>
    <message>
        <source>Counter.WithoutFields</source>
        <translation>%1 (merge fields not counted)</translation>
    </message>
    <message>
        <source>Counter.Unfinished</source>
        <translation>A merge field is not finished yet.</translation>
    </message>
    <message>
        <source>OptOut.Line</source>
        <translation>Opted out of text messages: %1 replied STOP on %2.</translation>
    </message>
    <message>
        <source>OptOut.Clear</source>
        <translation>Allow Texts Again</translation>
    </message>
    <message>
        <source>OptOut.Cleared</source>
        <translation>Texts to this contact are allowed again.</translation>
    </message>
    <message>
        <source>OptOut.ClearFailed</source>
        <translation>The opt-out could not be lifted: %1</translation>
    </message>
    <message>
        <source>Delivery.queued</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>Delivery.accepted</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>Delivery.sending</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>Delivery.sent</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Delivery.delivered</source>
        <translation>Delivered</translation>
    </message>
    <message>
        <source>Delivery.undelivered</source>
        <translation>Undelivered</translation>
    </message>
    <message>
        <source>Delivery.failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Delivery.WithError</source>
        <translation>%1 (error %2)</translation>
    </message>
    <message>
        <source>Delivery.NoteLine</source>
        <translation>Delivery: %1, %2</translation>
    </message>
    <message>
        <source>History.DeliveryStatus</source>
        <translation>Delivery Status</translation>
    </message>
    <message numerus="yes">
        <source>History.DeliveryAsked</source>
        <translation><numerusform>Delivery status of %n message brought up to date.</numerusform><numerusform>Delivery status of %n messages brought up to date.</numerusform></translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Default region:</translation>
    </message>
    <message>
        <source>Region.None</source>
        <translation>None (numbers need +)</translation>
    </message>
    <message>
        <source>PricePerSegment</source>
        <translation>Price per segment:</translation>
    </message>
    <message>
        <source>Placeholder.Price</source>
        <translation>e.g. 0.0079 USD</translation>
    </message>
    <message>
        <source>Preview.QuietHoursWait</source>
        <translation>Quiet hours (%1 to %2 their time): %3 wait until they end.</translation>
    </message>
    <message>
        <source>Counter.Ucs2Because</source>
        <translation> · UCS-2 because of %1</translation>
    </message>
    <message>
        <source>Counter.OverLimit</source>
        <translation> · over the %1 characters Twilio takes</translation>
    </message>
    <message>
        <source>Counter.UseGsmPunctuation</source>
        <translation>Use Plain Quotes and Dashes</translation>
    </message>
    <message>
        <source>Preview.TotalsWithCost</source>
        <translation>%1, %2, estimated cost %3 %4</translation>
    </message>
    <message>
        <source>Preview.WarningsLine</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Counter.Line</source>
        <translation>%1 · %2 · %3</translation>
    </message>
    <message numerus="yes">
        <source>Counter.Characters</source>
        <translation><numerusform>%n character</numerusform><numerusform>%n characters</numerusform></translation>
    </message>
</context>
</TS>
