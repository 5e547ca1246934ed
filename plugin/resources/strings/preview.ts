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
        <source>Numbers.Skipped</source>
        <translation>Not sent to these recipients, whose number could not be understood:
%1</translation>
    </message>
    <message>
        <source>Numbers.SkippedLine</source>
        <translation>%1 (%2): %3</translation>
    </message>
</context>
</TS>
