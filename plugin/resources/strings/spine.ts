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
        <translation>No phone labels are chosen as mobile labels yet. Choose them in the Mobile Labels panel of the Wrenlo preferences.</translation>
    </message>
    <message>
        <source>NoDefaultService.DialogMessage</source>
        <translation>No delivery service is chosen yet. Choose one in the Wrenlo preferences.</translation>
    </message>
    <message numerus="yes">
        <source>ContactsWithoutNumber.DialogMessage</source>
        <translation><numerusform>%n of the selected contacts has no phone number with a mobile label (%2).</numerusform><numerusform>%n of the selected contacts have no phone number with a mobile label (%2).</numerusform></translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.DialogMessageAddition</source>
        <translation>

Continue with the other contacts?</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.Yes</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>ContactsWithoutNumber.No</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ContactsOptedOut.ListEntry</source>
        <translation>%1 (opted out)</translation>
    </message>
    <message>
        <source>ContactsList.More</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>IndividualSalutation</source>
        <translation>Individual Salutation</translation>
    </message>
</context>
</TS>
