<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Localizable</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Cancel</translation></message>
    <message><source>Sheet.Cancel</source><translation>Cancel</translation></message>
    <message><source>Menu.Reports</source><translation>Reports</translation></message>
    <message><source>Reports.None</source><translation>No reports found</translation></message>
    <message><source>Report.WindowTitle</source><translation>%1 — Reports</translation></message>
    <message><source>Report.Back</source><translation>Back</translation></message>
    <message><source>Report.Forward</source><translation>Forward</translation></message>
    <message><source>Report.Reload</source><translation>Reload</translation></message>
    <message><source>Report.Print</source><translation>Print…</translation></message>
    <message><source>Report.OpenInBrowser</source><translation>Open in Browser</translation></message>
    <message><source>Report.Report</source><translation>Report:</translation></message>
    <message><source>Login.Title</source><translation>Wrenlo — Sign In</translation></message>
    <message><source>Login.Heading</source><translation>Sign in to a Wrenlo database</translation></message>
    <message><source>Login.Database</source><translation>Database</translation></message>
    <message><source>Login.DemoDatabase</source><translation>Demo database</translation></message>
    <message><source>Login.SQLiteFile</source><translation>SQLite file</translation></message>
    <message><source>Login.SQLitePlaceholder</source><translation>Path of a SQLite database file</translation></message>
    <message><source>Login.Browse</source><translation>Browse…</translation></message>
    <message><source>Login.ChooseFile</source><translation>Choose a SQLite Database</translation></message>
    <message><source>Login.PostgreSQL</source><translation>PostgreSQL server</translation></message>
    <message><source>Login.Password</source><translation>Password (if the server asks for one)</translation></message>
    <message><source>Login.User</source><translation>User:</translation></message>
    <message><source>Login.ReloadUsers</source><translation>Reload</translation></message>
    <message><source>Login.NoPath</source><translation>Type the path of a database file or choose one.</translation></message>
    <message><source>Login.NoSuchFile</source><translation>There is no database file at that path.</translation></message>
    <message><source>Login.NoUsers</source><translation>This database has no active users.</translation></message>
    <message><source>Login.CannotOpen</source><translation>The database cannot be opened: %1</translation></message>
    <message><source>Login.SignIn</source><translation>Sign In</translation></message>
    <message><source>Login.SignInFailed</source><translation>Signing in failed.</translation></message>
    <message><source>Login.Quit</source><translation>Quit</translation></message>
    <message><source>MainWindow.Title</source><translation>Wrenlo — %1</translation></message>
    <message><source>MainWindow.Phones</source><translation>Phones</translation></message>
    <message><source>MainWindow.PhoneLabel</source><translation>Label</translation></message>
    <message><source>MainWindow.PhoneNumber</source><translation>Number</translation></message>
    <message><source>Slideover.Close</source><translation>Close</translation></message>
    <message><source>MainWindow.Notes</source><translation>Notes (newest first)</translation></message>
    <message><source>MainWindow.NoteDate</source><translation>Date</translation></message>
    <message><source>MainWindow.NoteTitle</source><translation>Title</translation></message>
    <message><source>MainWindow.NoteText</source><translation>Text</translation></message>
    <message><source>MainWindow.NoSelection</source><translation>No contact selected</translation></message>
    <message numerus="yes"><source>MainWindow.ManySelected</source><translation><numerusform>%n contact selected</numerusform><numerusform>%n contacts selected</numerusform></translation></message>
    <message numerus="yes"><source>MainWindow.ContactCount</source><translation><numerusform>%n contact</numerusform><numerusform>%n contacts</numerusform></translation></message>
    <message><source>MainWindow.LoadFailed</source><translation>The contacts cannot be read.</translation></message>
    <message><source>QuickSearch.Placeholder</source><translation>Find a contact</translation></message>
    <message><source>QuickSearch.Help</source><translation>Type the start of a first or last name, of an organization or of a phone number; several words narrow the search.</translation></message>
    <message><source>QuickSearch.NoMatch</source><translation>No contact matches “%1”.</translation></message>
    <message><source>QuickSearch.More</source><translation>%1 of the matches; type more to narrow the search.</translation></message>
    <message numerus="yes"><source>QuickSearch.Count</source><translation><numerusform>%n contact</numerusform><numerusform>%n contacts</numerusform></translation></message>
    <message><source>QuickSearch.Failed</source><translation>The search could not be run; see the log for the reason.</translation></message>
    <message><source>MainWindow.PluginFailed</source><translation>A plug-in command failed.</translation></message>
    <message><source>Menu.File</source><translation>File</translation></message>
    <message><source>Menu.SignOff</source><translation>Sign Off</translation></message>
    <message><source>Menu.Quit</source><translation>Quit</translation></message>
    <message><source>Menu.Plugins</source><translation>Plugins</translation></message>
    <message><source>Menu.NoPlugins</source><translation>No plug-ins loaded</translation></message>
    <message><source>Menu.NoActions</source><translation>No actions for contacts</translation></message>
    <message><source>Menu.HostPreferences</source><translation>Preferences…</translation></message>
    <message><source>Preferences.Title</source><translation>Preferences</translation></message>
    <message><source>Preferences.Language</source><translation>Language:</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>System language (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo speaks the chosen language the next time it starts.</translation></message>
    <message><source>Report.PageRefused</source><translation>This page cannot be shown</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://user@host:5432/database</translation></message>
</context>
</TS>
