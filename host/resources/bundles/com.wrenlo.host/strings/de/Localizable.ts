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
    <message><source>Report.Print</source><translation>Drucken …</translation></message>
    <message><source>Report.OpenInBrowser</source><translation>Im Browser öffnen</translation></message>
    <message><source>Report.Report</source><translation>Bericht:</translation></message>
    <message><source>Login.Title</source><translation>Wrenlo — Anmelden</translation></message>
    <message><source>Login.Heading</source><translation>Bei einer Wrenlo-Datenbank anmelden</translation></message>
    <message><source>Login.Database</source><translation>Datenbank</translation></message>
    <message><source>Login.DemoDatabase</source><translation>Demo-Datenbank</translation></message>
    <message><source>Login.SQLiteFile</source><translation>SQLite-Datei</translation></message>
    <message><source>Login.SQLitePlaceholder</source><translation>Pfad einer SQLite-Datenbankdatei</translation></message>
    <message><source>Login.Browse</source><translation>Durchsuchen …</translation></message>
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
    <message><source>Menu.HostPreferences</source><translation>Einstellungen …</translation></message>
    <message><source>Preferences.Title</source><translation>Einstellungen</translation></message>
    <message><source>Preferences.Language</source><translation>Sprache:</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>Systemsprache (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo verwendet die gewählte Sprache ab dem nächsten Start.</translation></message>
    <message><source>Report.PageRefused</source><translation>Diese Seite kann nicht angezeigt werden</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://benutzer@server:5432/datenbank</translation></message>
</context>
</TS>
