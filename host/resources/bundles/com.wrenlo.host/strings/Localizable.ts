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
    <message><source>Menu.Edit</source><translation>Edit</translation></message>
    <message><source>Contacts.NewContact</source><translation>New Contact</translation></message>
    <message><source>Contacts.NewTitle</source><translation>New Contact</translation></message>
    <message><source>Contacts.EditTitle</source><translation>Edit %1</translation></message>
    <message><source>Contacts.EditContact</source><translation>Edit Contact…</translation></message>
    <message><source>Contacts.MoveToTrash</source><translation>Move to Trash</translation></message>
    <message><source>Contacts.ShowTrash</source><translation>Trash…</translation></message>
    <message><source>Contacts.Import</source><translation>Import Contacts…</translation></message>
    <message><source>Contacts.ExportAll</source><translation>Export All Contacts…</translation></message>
    <message><source>Contacts.ExportSelected</source><translation>Export Selected Contacts…</translation></message>
    <message><source>Contacts.UndoImport</source><translation>Undo Import</translation></message>
    <message><source>Contacts.UndoImportOf</source><translation>Undo Import of %1</translation></message>
    <message><source>Contacts.UndoImportQuestion</source><translation>Undo the import of %1?</translation></message>
    <message><source>Contacts.UndoImportDetail</source><translation>The %1 contacts it added go to the trash (with their notes), and the %2 it updated get their earlier values back.</translation></message>
    <message><source>Contacts.UndoFailed</source><translation>The import could not be undone.</translation></message>
    <message><source>Contacts.TrashFailed</source><translation>The contacts could not be moved to the trash.</translation></message>
    <message><source>Contacts.ExportFailed</source><translation>The contacts could not be exported.</translation></message>
    <message><source>Contacts.ImportChoose</source><translation>Import Contacts</translation></message>
    <message><source>Contacts.ImportFilter</source><translation>Contacts (*.vcf *.vcard *.csv *.txt);;All files (*)</translation></message>
    <message><source>Contacts.ExportChoose</source><translation>Export Contacts</translation></message>
    <message><source>Contacts.ExportFilter</source><translation>vCard (*.vcf);;CSV (*.csv)</translation></message>
    <message><source>Contacts.FirstName</source><translation>First name:</translation></message>
    <message><source>Contacts.MiddleName</source><translation>Middle name:</translation></message>
    <message><source>Contacts.LastName</source><translation>Last name:</translation></message>
    <message><source>Contacts.Organization</source><translation>Organization</translation></message>
    <message><source>Contacts.JobTitle</source><translation>Job title:</translation></message>
    <message><source>Contacts.OrganizationField</source><translation>Organization:</translation></message>
    <message><source>Contacts.EmailField</source><translation>E-mail:</translation></message>
    <message><source>Contacts.Email</source><translation>E-mail</translation></message>
    <message><source>Contacts.Phones</source><translation>Phones</translation></message>
    <message><source>Contacts.AddPhone</source><translation>Add a phone number</translation></message>
    <message><source>Contacts.RemovePhone</source><translation>Remove the selected phone number</translation></message>
    <message><source>Contacts.UnreadableNumber</source><translation>⚠ “%1” is not a number Wrenlo can read; it is kept as typed.</translation></message>
    <message><source>Contacts.UnreadableNumberHelp</source><translation>Text messages cannot go to it until it reads as a phone number: with a country code such as +1, or written for the database's phone region.</translation></message>
    <message><source>Contacts.NeedsName</source><translation>Give the contact a first name, a last name or an organization.</translation></message>
    <message><source>Contacts.BadEmail</source><translation>The e-mail address needs an @ and no spaces.</translation></message>
    <message><source>Contacts.NotSaved</source><translation>The contact was not saved: %1</translation></message>
    <message><source>Trash.Title</source><translation>Trash</translation></message>
    <message><source>Trash.Restore</source><translation>Restore</translation></message>
    <message><source>Import.Title</source><translation>Import Contacts from %1</translation></message>
    <message><source>Import.ColumnsHelp</source><translation>Choose the field each column fills. Columns set to “ignore” are left out.</translation></message>
    <message><source>Import.Column</source><translation>Column</translation></message>
    <message><source>Import.FirstValue</source><translation>First row</translation></message>
    <message><source>Import.Field</source><translation>Field</translation></message>
    <message><source>Import.PreviewHelp</source><translation>The first records as they will be stored:</translation></message>
    <message><source>Import.Line</source><translation>Line</translation></message>
    <message><source>Import.Name</source><translation>Name</translation></message>
    <message><source>Import.Duplicates</source><translation>Records whose phone number or e-mail a contact already has:</translation></message>
    <message><source>Import.Skip</source><translation>Skip</translation></message>
    <message><source>Import.Update</source><translation>Update the contact</translation></message>
    <message><source>Import.AddAnyway</source><translation>Add anyway</translation></message>
    <message><source>Import.Matches</source><translation>Matches</translation></message>
    <message><source>Import.MatchedBy</source><translation>By</translation></message>
    <message><source>Import.Action</source><translation>Do</translation></message>
    <message><source>Import.Checking</source><translation>Checking every record…</translation></message>
    <message><source>Import.TrialResult</source><translation>Records read: %1. Duplicates: %2. Records that cannot be imported: %3. Numbers that do not read as phone numbers (kept as written): %4.</translation></message>
    <message><source>Import.Importing</source><translation>Importing… (Cancel stores nothing)</translation></message>
    <message><source>Import.Summary</source><translation>Import %1: %2 added, %3 updated, %4 skipped, %5 rejected</translation></message>
    <message><source>Import.RejectedHeading</source><translation>Rejected:</translation></message>
    <message><source>Import.WarningsHeading</source><translation>Kept as written:</translation></message>
    <message><source>Import.LineReason</source><translation>line %1: %2</translation></message>
    <message><source>Import.UndoHint</source><translation>Edit ▸ Undo Import (or wrenlo-host import --undo %1) takes the whole import back.</translation></message>
    <message><source>Import.Back</source><translation>Back</translation></message>
    <message><source>Import.Next</source><translation>Next</translation></message>
    <message><source>Import.Import</source><translation>Import</translation></message>
    <message><source>Import.Done</source><translation>Done</translation></message>
    <message><source>Menu.HostPreferences</source><translation>Preferences…</translation></message>
    <message><source>Preferences.Title</source><translation>Preferences</translation></message>
    <message><source>Preferences.Language</source><translation>Language:</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>System language (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo speaks the chosen language the next time it starts.</translation></message>
    <message><source>Report.PageRefused</source><translation>This page cannot be shown</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://user@host:5432/database</translation></message>
    <message><source>Contacts.AddressBooks</source><translation>Address Books…</translation></message>
    <message><source>CardDAV.Title</source><translation>Address Books (CardDAV)</translation></message>
    <message><source>CardDAV.ReadOnly</source><translation>Read-only: Wrenlo reads these address books and never writes to the server. Changes made here to their contacts are replaced at the next sync.</translation></message>
    <message><source>CardDAV.URL</source><translation>Server or account URL:</translation></message>
    <message><source>CardDAV.User</source><translation>User:</translation></message>
    <message><source>CardDAV.Password</source><translation>Password:</translation></message>
    <message><source>CardDAV.Add</source><translation>Add Account</translation></message>
    <message><source>CardDAV.SyncNow</source><translation>Sync Now</translation></message>
    <message><source>CardDAV.Remove</source><translation>Remove</translation></message>
    <message><source>CardDAV.Book</source><translation>Address book</translation></message>
    <message><source>CardDAV.Contacts</source><translation>Contacts</translation></message>
    <message><source>CardDAV.LastSync</source><translation>Last sync</translation></message>
    <message><source>CardDAV.Never</source><translation>never</translation></message>
    <message><source>CardDAV.Syncing</source><translation>Syncing…</translation></message>
    <message><source>CardDAV.FromBook</source><translation>From the address book “%1” (read-only: the server's changes replace it at each sync)</translation></message>
    <message><source>CardDAV.Result</source><translation>%1: %2 added, %3 updated, %4 removed</translation></message>
    <message><source>CardDAV.Failed</source><translation>%1: not synced: %2</translation></message>
</context>
</TS>
