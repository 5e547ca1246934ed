<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>SMS.Received</source><translation>SMS reçu de %1</translation></message>
    <message><source>Note.Media</source><translation>(%1 image(s) ou fichier(s), conservés chez Twilio)</translation></message>
    <message><source>Keyword.OptedOut</source><translation>Désinscrit en répondant %1</translation></message>
    <message><source>Keyword.OptedIn</source><translation>SMS de nouveau autorisés en répondant %1</translation></message>
    <message><source>Keyword.Help</source><translation>A demandé de l’aide en répondant %1 (rien n’a changé)</translation></message>
    <message><source>Fetch.NoAccount</source><translation>Aucun compte Twilio avec numéro d’expéditeur n’est configuré : aucune réponse n’est récupérée.</translation></message>
    <message><source>Fetch.InsecureServer</source><translation>Les réponses ne sont pas récupérées depuis %1 : le serveur Twilio doit être joint en https.</translation></message>
    <message><source>Fetch.PageFailed</source><translation>Les réponses à %1 n’ont pas toutes pu être récupérées (%2) ; la prochaine récupération les relira.</translation></message>
    <message><source>Fetch.ForeignPage</source><translation>La liste des réponses à %1 de Twilio renvoyait ailleurs pour sa page suivante ; ce lien n’a pas été suivi.</translation></message>
    <message><source>Fetch.Stopped</source><translation>La récupération a été arrêtée ; la suivante reprendra.</translation></message>
    <message><source>Reply.NoNumber</source><translation>%1 n’a pas de numéro auquel répondre.</translation></message>
    <message><source>Reply.OptedOut</source><translation>La réponse n’a pas été envoyée : %1 (%2) a répondu STOP le %3 et ne veut plus de SMS. Seul un START depuis ce numéro autorise de nouveau les SMS.</translation></message>
    <message><source>Reply.BadNumber</source><translation>La réponse n’a pas été envoyée : le numéro de %1 (%2) : %3.</translation></message>
    <message><source>Contact.Deleted</source><translation>(contact supprimé)</translation></message>
    <message><source>Contact.Unknown</source><translation>(numéro inconnu)</translation></message>
    <message><source>Inbox.NotStored</source><translation>Les réponses n’ont pas pu être enregistrées : %1</translation></message>
</context>
</TS>
