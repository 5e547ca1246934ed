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
</context>
</TS>
