<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Abbrechen</translation></message>
    <message><source>Sheet.Cancel</source><translation>Abbrechen</translation></message>
    <message><source>Menu.Reports</source><translation>Berichte</translation></message>
    <message><source>Reports.None</source><translation>Keine Berichte gefunden</translation></message>
    <message><source>Report.WindowTitle</source><translation>%1 — Berichte</translation></message>
    <message><source>Report.Back</source><translation>Zurück</translation></message>
    <message><source>Report.Forward</source><translation>Vorwärts</translation></message>
    <message><source>Report.Reload</source><translation>Neu laden</translation></message>
    <message><source>Report.Print</source><translation>Drucken…</translation></message>
    <message><source>Report.OpenInBrowser</source><translation>Im Browser öffnen</translation></message>
    <message><source>Report.Report</source><translation>Bericht:</translation></message>
    <message><source>Login.Title</source><translation>Wrenlo — Anmelden</translation></message>
    <message><source>Login.Heading</source><translation>Bei einer Wrenlo-Datenbank anmelden</translation></message>
    <message><source>Login.Database</source><translation>Datenbank</translation></message>
    <message><source>Login.DemoDatabase</source><translation>Demo-Datenbank</translation></message>
    <message><source>Login.SQLiteFile</source><translation>SQLite-Datei</translation></message>
    <message><source>Login.SQLitePlaceholder</source><translation>Pfad einer SQLite-Datenbankdatei</translation></message>
    <message><source>Login.Browse</source><translation>Durchsuchen…</translation></message>
    <message><source>Login.ChooseFile</source><translation>SQLite-Datenbank wählen</translation></message>
    <message><source>Login.PostgreSQL</source><translation>PostgreSQL-Server</translation></message>
    <message><source>Login.Password</source><translation>Passwort (falls der Server eines verlangt)</translation></message>
    <message><source>Login.User</source><translation>Benutzer:</translation></message>
    <message><source>Login.ReloadUsers</source><translation>Neu laden</translation></message>
    <message><source>Login.NoPath</source><translation>Geben Sie den Pfad einer Datenbankdatei ein oder wählen Sie eine.</translation></message>
    <message><source>Login.NoSuchFile</source><translation>Unter diesem Pfad gibt es keine Datenbankdatei.</translation></message>
    <message><source>Login.NoUsers</source><translation>Diese Datenbank hat keine aktiven Benutzer.</translation></message>
    <message><source>Login.CannotOpen</source><translation>Die Datenbank lässt sich nicht öffnen: %1</translation></message>
    <message><source>Login.SignIn</source><translation>Anmelden</translation></message>
    <message><source>Login.SignInFailed</source><translation>Die Anmeldung ist fehlgeschlagen.</translation></message>
    <message><source>Login.Quit</source><translation>Beenden</translation></message>
    <message><source>MainWindow.Title</source><translation>Wrenlo — %1</translation></message>
    <message><source>MainWindow.Phones</source><translation>Telefonnummern</translation></message>
    <message><source>MainWindow.PhoneLabel</source><translation>Etikett</translation></message>
    <message><source>MainWindow.PhoneNumber</source><translation>Nummer</translation></message>
    <message><source>Slideover.Close</source><translation>Schließen</translation></message>
    <message><source>MainWindow.Notes</source><translation>Notizen (neueste zuerst)</translation></message>
    <message><source>MainWindow.NoteDate</source><translation>Datum</translation></message>
    <message><source>MainWindow.NoteTitle</source><translation>Titel</translation></message>
    <message><source>MainWindow.NoteText</source><translation>Text</translation></message>
    <message><source>MainWindow.NoSelection</source><translation>Kein Kontakt ausgewählt</translation></message>
    <message numerus="yes"><source>MainWindow.ManySelected</source><translation><numerusform>%n Kontakt ausgewählt</numerusform><numerusform>%n Kontakte ausgewählt</numerusform></translation></message>
    <message numerus="yes"><source>MainWindow.ContactCount</source><translation><numerusform>%n Kontakt</numerusform><numerusform>%n Kontakte</numerusform></translation></message>
    <message><source>MainWindow.LoadFailed</source><translation>Die Kontakte können nicht gelesen werden.</translation></message>
    <message><source>QuickSearch.Placeholder</source><translation>Kontakt suchen</translation></message>
    <message><source>QuickSearch.Help</source><translation>Tippen Sie den Anfang eines Vor- oder Nachnamens, einer Firma oder einer Telefonnummer; mehrere Wörter grenzen die Suche ein.</translation></message>
    <message><source>QuickSearch.NoMatch</source><translation>Kein Kontakt passt zu „%1“.</translation></message>
    <message><source>QuickSearch.More</source><translation>%1 der Treffer; tippen Sie weiter, um die Suche einzugrenzen.</translation></message>
    <message numerus="yes"><source>QuickSearch.Count</source><translation><numerusform>%n Kontakt</numerusform><numerusform>%n Kontakte</numerusform></translation></message>
    <message><source>QuickSearch.Failed</source><translation>Die Suche konnte nicht ausgeführt werden; den Grund nennt das Protokoll.</translation></message>
    <message><source>MainWindow.PluginFailed</source><translation>Ein Plug-in-Befehl ist fehlgeschlagen.</translation></message>
    <message><source>Menu.File</source><translation>Datei</translation></message>
    <message><source>Menu.SignOff</source><translation>Abmelden</translation></message>
    <message><source>Menu.Quit</source><translation>Beenden</translation></message>
    <message><source>Menu.Plugins</source><translation>Plugins</translation></message>
    <message><source>Menu.NoPlugins</source><translation>Keine Plug-ins geladen</translation></message>
    <message><source>Menu.NoActions</source><translation>Keine Aktionen für Kontakte</translation></message>
    <message><source>Menu.HostPreferences</source><translation>Einstellungen…</translation></message>
    <message><source>Preferences.Title</source><translation>Einstellungen</translation></message>
    <message><source>Preferences.Language</source><translation>Sprache:</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>Systemsprache (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo verwendet die gewählte Sprache ab dem nächsten Start.</translation></message>
    <message><source>Report.PageRefused</source><translation>Diese Seite kann nicht angezeigt werden</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://benutzer@server:5432/datenbank</translation></message>
    <message><source>Menu.Edit</source><translation>Bearbeiten</translation></message>
    <message><source>Contacts.NewContact</source><translation>Neuer Kontakt</translation></message>
    <message><source>Contacts.NewTitle</source><translation>Neuer Kontakt</translation></message>
    <message><source>Contacts.EditTitle</source><translation>%1 bearbeiten</translation></message>
    <message><source>Contacts.EditContact</source><translation>Kontakt bearbeiten…</translation></message>
    <message><source>Contacts.MoveToTrash</source><translation>In den Papierkorb</translation></message>
    <message><source>Contacts.ShowTrash</source><translation>Papierkorb…</translation></message>
    <message><source>Contacts.Import</source><translation>Kontakte importieren…</translation></message>
    <message><source>Contacts.ExportAll</source><translation>Alle Kontakte exportieren…</translation></message>
    <message><source>Contacts.ExportSelected</source><translation>Ausgewählte Kontakte exportieren…</translation></message>
    <message><source>Contacts.UndoImport</source><translation>Import widerrufen</translation></message>
    <message><source>Contacts.UndoImportOf</source><translation>Import von %1 widerrufen</translation></message>
    <message><source>Contacts.UndoImportQuestion</source><translation>Den Import von %1 widerrufen?</translation></message>
    <message><source>Contacts.UndoImportDetail</source><translation>Die %1 hinzugefügten Kontakte kommen (mit ihren Notizen) in den Papierkorb, die %2 geänderten erhalten ihre früheren Werte zurück.</translation></message>
    <message><source>Contacts.UndoFailed</source><translation>Der Import konnte nicht widerrufen werden.</translation></message>
    <message><source>Contacts.TrashFailed</source><translation>Die Kontakte konnten nicht in den Papierkorb gelegt werden.</translation></message>
    <message><source>Contacts.ExportFailed</source><translation>Die Kontakte konnten nicht exportiert werden.</translation></message>
    <message><source>Contacts.ImportChoose</source><translation>Kontakte importieren</translation></message>
    <message><source>Contacts.ImportFilter</source><translation>Kontakte (*.vcf *.vcard *.csv *.txt);;Alle Dateien (*)</translation></message>
    <message><source>Contacts.ExportChoose</source><translation>Kontakte exportieren</translation></message>
    <message><source>Contacts.ExportFilter</source><translation>vCard-Datei (*.vcf);;CSV-Datei (*.csv)</translation></message>
    <message><source>Contacts.FirstName</source><translation>Vorname:</translation></message>
    <message><source>Contacts.MiddleName</source><translation>Zweiter Vorname:</translation></message>
    <message><source>Contacts.LastName</source><translation>Nachname:</translation></message>
    <message><source>Contacts.Organization</source><translation>Organisation</translation></message>
    <message><source>Contacts.OrganizationField</source><translation>Organisation:</translation></message>
    <message><source>Contacts.JobTitle</source><translation>Position:</translation></message>
    <message><source>Contacts.Email</source><translation>E-Mail-Adresse</translation></message>
    <message><source>Contacts.EmailField</source><translation>E-Mail-Adresse:</translation></message>
    <message><source>Contacts.Phones</source><translation>Telefonnummern</translation></message>
    <message><source>Contacts.AddPhone</source><translation>Telefonnummer hinzufügen</translation></message>
    <message><source>Contacts.RemovePhone</source><translation>Ausgewählte Telefonnummer entfernen</translation></message>
    <message><source>Contacts.UnreadableNumber</source><translation>⚠ „%1“ ist keine Nummer, die Wrenlo lesen kann; sie bleibt, wie sie eingegeben wurde.</translation></message>
    <message><source>Contacts.UnreadableNumberHelp</source><translation>Textnachrichten können erst dorthin gehen, wenn sie sich als Telefonnummer lesen lässt: mit Ländervorwahl wie +49 oder so geschrieben, wie es in der Telefonregion der Datenbank üblich ist.</translation></message>
    <message><source>Contacts.NeedsName</source><translation>Geben Sie dem Kontakt einen Vornamen, einen Nachnamen oder eine Organisation.</translation></message>
    <message><source>Contacts.BadEmail</source><translation>Die E-Mail-Adresse braucht ein @ und keine Leerzeichen.</translation></message>
    <message><source>Contacts.NotSaved</source><translation>Der Kontakt wurde nicht gesichert: %1</translation></message>
    <message><source>Trash.Title</source><translation>Papierkorb</translation></message>
    <message><source>Trash.Restore</source><translation>Wiederherstellen</translation></message>
    <message><source>Import.Title</source><translation>Kontakte aus %1 importieren</translation></message>
    <message><source>Import.ColumnsHelp</source><translation>Wählen Sie das Feld, das jede Spalte füllt. Spalten mit „ignore“ werden ausgelassen.</translation></message>
    <message><source>Import.Column</source><translation>Spalte</translation></message>
    <message><source>Import.FirstValue</source><translation>Erste Zeile</translation></message>
    <message><source>Import.Field</source><translation>Feld</translation></message>
    <message><source>Import.PreviewHelp</source><translation>Die ersten Datensätze, wie sie gespeichert werden:</translation></message>
    <message><source>Import.Line</source><translation>Zeile</translation></message>
    <message><source>Import.Name</source><translation>Name</translation></message>
    <message><source>Import.Duplicates</source><translation>Datensätze, deren Telefonnummer oder E-Mail-Adresse schon ein Kontakt hat:</translation></message>
    <message><source>Import.Skip</source><translation>Überspringen</translation></message>
    <message><source>Import.Update</source><translation>Kontakt aktualisieren</translation></message>
    <message><source>Import.AddAnyway</source><translation>Trotzdem hinzufügen</translation></message>
    <message><source>Import.Matches</source><translation>Entspricht</translation></message>
    <message><source>Import.MatchedBy</source><translation>Über</translation></message>
    <message><source>Import.Action</source><translation>Aktion</translation></message>
    <message><source>Import.Checking</source><translation>Alle Datensätze werden geprüft…</translation></message>
    <message><source>Import.TrialResult</source><translation>Gelesene Datensätze: %1. Dubletten: %2. Nicht importierbare Datensätze: %3. Nummern, die sich nicht als Telefonnummer lesen lassen (bleiben, wie sie sind): %4.</translation></message>
    <message><source>Import.Importing</source><translation>Import läuft… (Abbrechen speichert nichts)</translation></message>
    <message><source>Import.Summary</source><translation>Import %1: %2 hinzugefügt, %3 aktualisiert, %4 übersprungen, %5 abgelehnt</translation></message>
    <message><source>Import.RejectedHeading</source><translation>Abgelehnt:</translation></message>
    <message><source>Import.WarningsHeading</source><translation>Unverändert übernommen:</translation></message>
    <message><source>Import.LineReason</source><translation>Zeile %1: %2</translation></message>
    <message><source>Import.UndoHint</source><translation>Bearbeiten ▸ Import widerrufen (oder wrenlo-host import --undo %1) nimmt den ganzen Import zurück.</translation></message>
    <message><source>Import.Back</source><translation>Zurück</translation></message>
    <message><source>Import.Next</source><translation>Weiter</translation></message>
    <message><source>Import.Import</source><translation>Importieren</translation></message>
    <message><source>Import.Done</source><translation>Fertig</translation></message>
    <message><source>Contacts.AddressBooks</source><translation>Adressbücher…</translation></message>
    <message><source>CardDAV.Title</source><translation>Adressbücher (CardDAV)</translation></message>
    <message><source>CardDAV.ReadOnly</source><translation>Nur lesen: Wrenlo liest diese Adressbücher und schreibt nie auf den Server. Änderungen an ihren Kontakten hier werden beim nächsten Abgleich ersetzt.</translation></message>
    <message><source>CardDAV.URL</source><translation>Server- oder Konto-URL:</translation></message>
    <message><source>CardDAV.User</source><translation>Benutzer:</translation></message>
    <message><source>CardDAV.Password</source><translation>Passwort:</translation></message>
    <message><source>CardDAV.Add</source><translation>Konto hinzufügen</translation></message>
    <message><source>CardDAV.SyncNow</source><translation>Jetzt abgleichen</translation></message>
    <message><source>CardDAV.Remove</source><translation>Entfernen</translation></message>
    <message><source>CardDAV.Book</source><translation>Adressbuch</translation></message>
    <message><source>CardDAV.Contacts</source><translation>Kontakte</translation></message>
    <message><source>CardDAV.LastSync</source><translation>Letzter Abgleich</translation></message>
    <message><source>CardDAV.Never</source><translation>nie</translation></message>
    <message><source>CardDAV.Syncing</source><translation>Abgleich läuft…</translation></message>
    <message><source>CardDAV.FromBook</source><translation>Aus dem Adressbuch „%1“ (nur lesen: die Änderungen des Servers ersetzen ihn bei jedem Abgleich)</translation></message>
    <message><source>CardDAV.Result</source><translation>%1: %2 hinzugefügt, %3 aktualisiert, %4 entfernt</translation></message>
    <message><source>CardDAV.Failed</source><translation>%1: nicht abgeglichen: %2</translation></message>
</context>
</TS>
