<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Cancel</source><translation>Annuler</translation></message>
    <message><source>Sheet.Cancel</source><translation>Annuler</translation></message>
    <message><source>Menu.Reports</source><translation>Rapports</translation></message>
    <message><source>Reports.None</source><translation>Aucun rapport trouvé</translation></message>
    <message><source>Report.WindowTitle</source><translation>%1 — Rapports</translation></message>
    <message><source>Report.Back</source><translation>Précédent</translation></message>
    <message><source>Report.Forward</source><translation>Suivant</translation></message>
    <message><source>Report.Reload</source><translation>Actualiser</translation></message>
    <message><source>Report.Print</source><translation>Imprimer…</translation></message>
    <message><source>Report.OpenInBrowser</source><translation>Ouvrir dans le navigateur</translation></message>
    <message><source>Report.Report</source><translation>Rapport :</translation></message>
    <message><source>Login.Title</source><translation>Wrenlo — Connexion</translation></message>
    <message><source>Login.Heading</source><translation>Se connecter à une base de données Wrenlo</translation></message>
    <message><source>Login.Database</source><translation>Base de données</translation></message>
    <message><source>Login.DemoDatabase</source><translation>Base de démonstration</translation></message>
    <message><source>Login.SQLiteFile</source><translation>Fichier SQLite</translation></message>
    <message><source>Login.SQLitePlaceholder</source><translation>Chemin d’un fichier de base de données SQLite</translation></message>
    <message><source>Login.Browse</source><translation>Parcourir…</translation></message>
    <message><source>Login.ChooseFile</source><translation>Choisir une base de données SQLite</translation></message>
    <message><source>Login.PostgreSQL</source><translation>Serveur PostgreSQL</translation></message>
    <message><source>Login.Password</source><translation>Mot de passe (si le serveur en demande un)</translation></message>
    <message><source>Login.User</source><translation>Utilisateur :</translation></message>
    <message><source>Login.ReloadUsers</source><translation>Actualiser</translation></message>
    <message><source>Login.NoPath</source><translation>Saisissez le chemin d’un fichier de base de données ou choisissez-en un.</translation></message>
    <message><source>Login.NoSuchFile</source><translation>Il n’y a aucun fichier de base de données à cet emplacement.</translation></message>
    <message><source>Login.NoUsers</source><translation>Cette base de données n’a aucun utilisateur actif.</translation></message>
    <message><source>Login.CannotOpen</source><translation>Impossible d’ouvrir la base de données : %1</translation></message>
    <message><source>Login.SignIn</source><translation>Se connecter</translation></message>
    <message><source>Login.SignInFailed</source><translation>La connexion a échoué.</translation></message>
    <message><source>Login.Quit</source><translation>Quitter</translation></message>
    <message><source>MainWindow.Title</source><translation>Wrenlo — %1</translation></message>
    <message><source>MainWindow.Phones</source><translation>Téléphones</translation></message>
    <message><source>MainWindow.PhoneLabel</source><translation>Libellé</translation></message>
    <message><source>MainWindow.PhoneNumber</source><translation>Numéro</translation></message>
    <message><source>Slideover.Close</source><translation>Fermer</translation></message>
    <message><source>MainWindow.Notes</source><translation>Notes (les plus récentes d’abord)</translation></message>
    <message><source>MainWindow.NoteDate</source><translation>Date</translation></message>
    <message><source>MainWindow.NoteTitle</source><translation>Titre</translation></message>
    <message><source>MainWindow.NoteText</source><translation>Texte</translation></message>
    <message><source>MainWindow.NoSelection</source><translation>Aucun contact sélectionné</translation></message>
    <message numerus="yes"><source>MainWindow.ManySelected</source><translation><numerusform>%n contact sélectionné</numerusform><numerusform>%n contacts sélectionnés</numerusform></translation></message>
    <message numerus="yes"><source>MainWindow.ContactCount</source><translation><numerusform>%n contact</numerusform><numerusform>%n contacts</numerusform></translation></message>
    <message><source>MainWindow.LoadFailed</source><translation>Impossible de lire les contacts.</translation></message>
    <message><source>QuickSearch.Placeholder</source><translation>Rechercher un contact</translation></message>
    <message><source>QuickSearch.Help</source><translation>Tapez le début d’un prénom ou d’un nom, d’une organisation ou d’un numéro de téléphone ; plusieurs mots affinent la recherche.</translation></message>
    <message><source>QuickSearch.NoMatch</source><translation>Aucun contact ne correspond à « %1 ».</translation></message>
    <message><source>QuickSearch.More</source><translation>%1 des résultats ; tapez davantage pour affiner la recherche.</translation></message>
    <message numerus="yes"><source>QuickSearch.Count</source><translation><numerusform>%n contact</numerusform><numerusform>%n contacts</numerusform></translation></message>
    <message><source>QuickSearch.Failed</source><translation>La recherche n’a pas pu être effectuée ; le journal en donne la raison.</translation></message>
    <message><source>MainWindow.PluginFailed</source><translation>Une commande d’un module a échoué.</translation></message>
    <message><source>Menu.File</source><translation>Fichier</translation></message>
    <message><source>Menu.SignOff</source><translation>Se déconnecter</translation></message>
    <message><source>Menu.Quit</source><translation>Quitter</translation></message>
    <message><source>Menu.Plugins</source><translation>Modules</translation></message>
    <message><source>Menu.NoPlugins</source><translation>Aucun module chargé</translation></message>
    <message><source>Menu.NoActions</source><translation>Aucune action pour les contacts</translation></message>
    <message><source>Menu.HostPreferences</source><translation>Préférences…</translation></message>
    <message><source>Preferences.Title</source><translation>Préférences</translation></message>
    <message><source>Preferences.Language</source><translation>Langue :</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>Langue du système (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo utilisera la langue choisie à son prochain démarrage.</translation></message>
    <message><source>Report.PageRefused</source><translation>Impossible d’afficher cette page</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://utilisateur@serveur:5432/base</translation></message>
    <message><source>Menu.Edit</source><translation>Édition</translation></message>
    <message><source>Contacts.NewContact</source><translation>Nouveau contact</translation></message>
    <message><source>Contacts.NewTitle</source><translation>Nouveau contact</translation></message>
    <message><source>Contacts.EditTitle</source><translation>Modifier %1</translation></message>
    <message><source>Contacts.EditContact</source><translation>Modifier le contact…</translation></message>
    <message><source>Contacts.MoveToTrash</source><translation>Mettre à la corbeille</translation></message>
    <message><source>Contacts.ShowTrash</source><translation>Corbeille…</translation></message>
    <message><source>Contacts.Import</source><translation>Importer des contacts…</translation></message>
    <message><source>Contacts.ExportAll</source><translation>Exporter tous les contacts…</translation></message>
    <message><source>Contacts.ExportSelected</source><translation>Exporter les contacts sélectionnés…</translation></message>
    <message><source>Contacts.UndoImport</source><translation>Annuler l’importation</translation></message>
    <message><source>Contacts.UndoImportOf</source><translation>Annuler l’importation de %1</translation></message>
    <message><source>Contacts.UndoImportQuestion</source><translation>Annuler l’importation de %1 ?</translation></message>
    <message><source>Contacts.UndoImportDetail</source><translation>Les %1 contacts ajoutés vont à la corbeille (avec leurs notes) et les %2 mis à jour retrouvent leurs valeurs d’avant.</translation></message>
    <message><source>Contacts.UndoFailed</source><translation>L’importation n’a pas pu être annulée.</translation></message>
    <message><source>Contacts.TrashFailed</source><translation>Les contacts n’ont pas pu être mis à la corbeille.</translation></message>
    <message><source>Contacts.ExportFailed</source><translation>Les contacts n’ont pas pu être exportés.</translation></message>
    <message><source>Contacts.ImportChoose</source><translation>Importer des contacts</translation></message>
    <message><source>Contacts.ImportFilter</source><translation>Contacts (*.vcf *.vcard *.csv *.txt);;Tous les fichiers (*)</translation></message>
    <message><source>Contacts.ExportChoose</source><translation>Exporter des contacts</translation></message>
    <message><source>Contacts.ExportFilter</source><translation>Fichier vCard (*.vcf);;Fichier CSV (*.csv)</translation></message>
    <message><source>Contacts.FirstName</source><translation>Prénom :</translation></message>
    <message><source>Contacts.MiddleName</source><translation>Deuxième prénom :</translation></message>
    <message><source>Contacts.LastName</source><translation>Nom :</translation></message>
    <message><source>Contacts.Organization</source><translation>Organisation</translation></message>
    <message><source>Contacts.OrganizationField</source><translation>Organisation :</translation></message>
    <message><source>Contacts.JobTitle</source><translation>Fonction :</translation></message>
    <message><source>Contacts.Email</source><translation>Courriel</translation></message>
    <message><source>Contacts.EmailField</source><translation>Courriel :</translation></message>
    <message><source>Contacts.Phones</source><translation>Téléphones</translation></message>
    <message><source>Contacts.AddPhone</source><translation>Ajouter un numéro de téléphone</translation></message>
    <message><source>Contacts.RemovePhone</source><translation>Retirer le numéro sélectionné</translation></message>
    <message><source>Contacts.UnreadableNumber</source><translation>⚠ « %1 » n’est pas un numéro que Wrenlo sait lire ; il est gardé tel quel.</translation></message>
    <message><source>Contacts.UnreadableNumberHelp</source><translation>Aucun SMS ne peut y être envoyé tant qu’il ne se lit pas comme un numéro : avec un indicatif de pays comme +33, ou écrit pour la région téléphonique de la base.</translation></message>
    <message><source>Contacts.NeedsName</source><translation>Donnez au contact un prénom, un nom ou une organisation.</translation></message>
    <message><source>Contacts.BadEmail</source><translation>L’adresse électronique doit contenir un @ et aucune espace.</translation></message>
    <message><source>Contacts.NotSaved</source><translation>Le contact n’a pas été enregistré : %1</translation></message>
    <message><source>Trash.Title</source><translation>Corbeille</translation></message>
    <message><source>Trash.Restore</source><translation>Restaurer</translation></message>
    <message><source>Import.Title</source><translation>Importer des contacts de %1</translation></message>
    <message><source>Import.ColumnsHelp</source><translation>Choisissez le champ que remplit chaque colonne. Les colonnes sur « ignore » sont laissées de côté.</translation></message>
    <message><source>Import.Column</source><translation>Colonne</translation></message>
    <message><source>Import.FirstValue</source><translation>Première ligne</translation></message>
    <message><source>Import.Field</source><translation>Champ</translation></message>
    <message><source>Import.PreviewHelp</source><translation>Les premiers enregistrements tels qu’ils seront stockés :</translation></message>
    <message><source>Import.Line</source><translation>Ligne</translation></message>
    <message><source>Import.Name</source><translation>Nom</translation></message>
    <message><source>Import.Duplicates</source><translation>Enregistrements dont un contact a déjà le numéro ou le courriel :</translation></message>
    <message><source>Import.Skip</source><translation>Ignorer</translation></message>
    <message><source>Import.Update</source><translation>Mettre à jour le contact</translation></message>
    <message><source>Import.AddAnyway</source><translation>Ajouter quand même</translation></message>
    <message><source>Import.Matches</source><translation>Correspond à</translation></message>
    <message><source>Import.MatchedBy</source><translation>Par</translation></message>
    <message><source>Import.Action</source><translation>Action</translation></message>
    <message><source>Import.Checking</source><translation>Vérification de tous les enregistrements…</translation></message>
    <message><source>Import.TrialResult</source><translation>Enregistrements lus : %1. Doublons : %2. Enregistrements impossibles à importer : %3. Numéros illisibles comme téléphones (gardés tels quels) : %4.</translation></message>
    <message><source>Import.Importing</source><translation>Importation… (Annuler n’enregistre rien)</translation></message>
    <message><source>Import.Summary</source><translation>Importation %1 : %2 ajoutés, %3 mis à jour, %4 ignorés, %5 refusés</translation></message>
    <message><source>Import.RejectedHeading</source><translation>Refusés :</translation></message>
    <message><source>Import.WarningsHeading</source><translation>Gardés tels quels :</translation></message>
    <message><source>Import.LineReason</source><translation>ligne %1 : %2</translation></message>
    <message><source>Import.UndoHint</source><translation>Édition ▸ Annuler l’importation (ou wrenlo-host import --undo %1) reprend toute l’importation.</translation></message>
    <message><source>Import.Back</source><translation>Retour</translation></message>
    <message><source>Import.Next</source><translation>Suivant</translation></message>
    <message><source>Import.Import</source><translation>Importer</translation></message>
    <message><source>Import.Done</source><translation>Terminé</translation></message>
    <message><source>Contacts.AddressBooks</source><translation>Carnets d’adresses…</translation></message>
    <message><source>CardDAV.Title</source><translation>Carnets d’adresses (CardDAV)</translation></message>
    <message><source>CardDAV.ReadOnly</source><translation>Lecture seule : Wrenlo lit ces carnets et n’écrit jamais sur le serveur. Les changements faits ici à leurs contacts sont remplacés à la synchronisation suivante.</translation></message>
    <message><source>CardDAV.URL</source><translation>URL du serveur ou du compte :</translation></message>
    <message><source>CardDAV.User</source><translation>Utilisateur :</translation></message>
    <message><source>CardDAV.Password</source><translation>Mot de passe :</translation></message>
    <message><source>CardDAV.Add</source><translation>Ajouter le compte</translation></message>
    <message><source>CardDAV.SyncNow</source><translation>Synchroniser maintenant</translation></message>
    <message><source>CardDAV.Remove</source><translation>Retirer</translation></message>
    <message><source>CardDAV.Book</source><translation>Carnet</translation></message>
    <message><source>CardDAV.Contacts</source><translation>Contacts</translation></message>
    <message><source>CardDAV.LastSync</source><translation>Dernière synchronisation</translation></message>
    <message><source>CardDAV.Never</source><translation>jamais</translation></message>
    <message><source>CardDAV.Syncing</source><translation>Synchronisation…</translation></message>
    <message><source>CardDAV.FromBook</source><translation>Du carnet « %1 » (lecture seule : les changements du serveur le remplacent à chaque synchronisation)</translation></message>
    <message><source>CardDAV.Result</source><translation>%1 : %2 ajoutés, %3 mis à jour, %4 retirés</translation></message>
    <message><source>CardDAV.Failed</source><translation>%1 : non synchronisé : %2</translation></message>
</context>
</TS>
