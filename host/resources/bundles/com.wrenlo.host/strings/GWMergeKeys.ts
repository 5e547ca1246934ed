<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>GWMergeKeys</name>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>First Name</translation>
    </message>
    <message>
        <source>MiddleName</source>
        <translation>Middle Name</translation>
    </message>
    <message>
        <source>LastName</source>
        <translation>Last Name</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>FullName</source>
        <translation>Full Name</translation>
    </message>
    <message>
        <source>IndividualSalutation</source>
        <translation>Individual Salutation</translation>
    </message>
    <message>
        <source>JobTitle</source>
        <translation>Job Title</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>Extra1</source>
        <translation>Extra Field 1</translation>
    </message>
    <message>
        <source>Extra2</source>
        <translation>Extra Field 2</translation>
    </message>
    <message>
        <source>Extra3</source>
        <translation>Extra Field 3</translation>
    </message>
    <message>
        <source>Extra4</source>
        <translation>Extra Field 4</translation>
    </message>
    <message>
        <source>Extra5</source>
        <translation>Extra Field 5</translation>
    </message>
    <message>
        <source>Extra6</source>
        <translation>Extra Field 6</translation>
    </message>
    <message>
        <source>Extra7</source>
        <translation>Extra Field 7</translation>
    </message>
    <message>
        <source>Extra8</source>
        <translation>Extra Field 8</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>OrganizationName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Me</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>MyOrganizationName</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>RightNow</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>ShortDate</source>
        <translation>Short Date</translation>
    </message>
    <message>
        <source>LongDate</source>
        <translation>Long Date</translation>
    </message>
    <message>
        <source>ISODate</source>
        <translation>ISO Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>DayName</source>
        <translation>Day of the Week</translation>
    </message>
    <message>
        <source>MonthName</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
</context>
</TS>
