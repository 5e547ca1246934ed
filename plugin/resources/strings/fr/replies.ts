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
    <message><source>Menu.Conversations</source><translation>Discussions…</translation></message>
    <message><source>Menu.ConversationsUnread</source><translation>Discussions… (%1 non lues)</translation></message>
    <message numerus="yes"><source>Status.Unread</source><translation><numerusform>%n réponse SMS non lue</numerusform><numerusform>%n réponses SMS non lues</numerusform></translation></message>
    <message><source>Window.Title</source><translation>Wrenlo – Discussions</translation></message>
    <message><source>Tab.Messages</source><translation>Messages</translation></message>
    <message><source>Search.Placeholder</source><translation>Rechercher noms, numéros et messages</translation></message>
    <message><source>Service.WhateverMobile</source><translation>Whatever Mobile n'a pas d'interface de réception : les réponses aux messages envoyés par ce service ne peuvent pas être reçues. Les réponses ne sont récupérées que depuis Twilio.</translation></message>
    <message><source>Service.TwilioOnly</source><translation>Les réponses ne sont récupérées que depuis Twilio ; le service choisi ne peut pas en recevoir.</translation></message>
    <message><source>List.Unknown</source><translation>Numéro inconnu</translation></message>
    <message><source>List.Deleted</source><translation>(contact supprimé)</translation></message>
    <message><source>List.None</source><translation>Aucune réponse pour le moment.</translation></message>
    <message><source>List.UnreadTip</source><translation>%1 non lu(s)</translation></message>
    <message><source>Unknown.Explained</source><translation>Aucun contact n'a ce numéro.</translation></message>
    <message><source>Unknown.Attach</source><translation>Associer à un contact…</translation></message>
    <message><source>Unknown.AttachPrompt</source><translation>Le début du prénom ou du nom du contact :</translation></message>
    <message><source>Unknown.Choose</source><translation>Contact :</translation></message>
    <message><source>Unknown.NoSuchContact</source><translation>Aucun nom de contact ne commence par « %1 ».</translation></message>
    <message><source>Unknown.NewContact</source><translation>Nouveau contact…</translation></message>
    <message><source>Unknown.NewContactPrompt</source><translation>Nom du nouveau contact :</translation></message>
    <message><source>Unknown.Attached</source><translation>%1 message(s) désormais sur %2, chacun avec sa note.</translation></message>
    <message><source>Thread.Shared</source><translation>Ce numéro est aussi celui de : %1</translation></message>
    <message><source>Thread.Empty</source><translation>Aucun message.</translation></message>
    <message><source>Thread.Sent</source><translation>Envoyé</translation></message>
    <message><source>Thread.Rejected</source><translation>Non envoyé : %1</translation></message>
    <message><source>Thread.Sending</source><translation>Envoi…</translation></message>
    <message><source>Reply.MergeFields</source><translation>Insérer un champ de fusion</translation></message>
    <message><source>Reply.Send</source><translation>Envoyer</translation></message>
    <message><source>Reply.Sending</source><translation>Envoi…</translation></message>
    <message><source>Reply.Sent</source><translation>Envoyé.</translation></message>
    <message><source>Inbox.NotStored</source><translation>Les réponses n’ont pas pu être enregistrées : %1</translation></message>
    <message><source>List.UnknownOnly</source><translation>Numéros inconnus seulement</translation></message>
</context>
</TS>
