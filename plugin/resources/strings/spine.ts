<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>__PRODUCT_NAME__</source>
        <translation>Wrenlo</translation>
    </message>
    <message>
        <source>Menu.SendSMS</source>
        <translation>Send SMS…</translation>
    </message>
    <message>
        <source>Menu.Preferences</source>
        <translation>Preferences…</translation>
    </message>
    <message>
        <source>Menu.Help</source>
        <translation>Wrenlo Help</translation>
    </message>
    <message>
        <source>About.MenuTitle</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>Help.url</source>
        <translation>Help.html</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Sheet.Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>NoDefaultLabels.DialogMessage</source>
        <translation>No phone labels are chosen as mobile labels yet. Choose them in the Labels panel of the Wrenlo preferences.</translation>
    </message>
    <message>
        <source>NoDefaultService.DialogMessage</source>
        <translation>No delivery service is chosen yet. Choose one in the Wrenlo preferences.</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.DialogMessage</source>
        <translation>These contacts have no phone number with a mobile label:

%1

Mobile labels:
%2</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.DialogMessageAddition</source>
        <translation>

Send the message to the other contacts?</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.Yes</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.No</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>IndividualSalutation</source>
        <translation>Individual Salutation</translation>
    </message>
</context>
</TS>
