<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>KRFFramework</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Update.AvailablityInfo</source><translation>Une nouvelle version de %1 est disponible.</translation></message>
    <message><source>Update.Changes</source><translation>Nouveautés :</translation></message>
    <message><source>Update.Title</source><translation>%1 %2 est disponible</translation></message>
    <message><source>Update.Button.Accept</source><translation>Télécharger</translation></message>
    <message><source>Update.Button.Cancel</source><translation>Plus tard</translation></message>
    <message><source>Upgrade.Title</source><translation>%1 %2 est disponible</translation></message>
    <message><source>Upgrade.Available</source><translation>Une nouvelle version de %1 est disponible.</translation></message>
    <message><source>Upgrade.WhatsNew</source><translation>Nouveautés de la version %1 :</translation></message>
    <message><source>Upgrade.Button.Skip</source><translation>Ignorer cette version</translation></message>
    <message><source>Upgrade.Button.Accept</source><translation>Télécharger</translation></message>
    <message><source>Window.StayOnTop</source><translation>Garder cette fenêtre au premier plan</translation></message>
    <message><source>Download.NotOpened</source><translation>La page de téléchargement n’a pas pu être ouverte. Ouvrez-la dans votre navigateur :</translation></message>
    <message><source>Download.NotWebOrFile</source><translation>Le lien de téléchargement n’est ni une adresse web ni un fichier de cet ordinateur ; il n’est donc pas ouvert :</translation></message>
    <message><source>Download.NoFile</source><translation>Le téléchargement est introuvable : le fichier n’existe pas ou n’est pas accessible.</translation></message>
    <message><source>Download.FolderNotShown</source><translation>Le dossier du téléchargement n’a pas pu être affiché. Ouvrez-le dans votre gestionnaire de fichiers :</translation></message>
</context>
</TS>
