<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>SMS</source><translation>SMS</translation></message>
    <message><source>FeedbackAlert.SuccessMessage</source><translation>Tous les messages ont été envoyés.</translation></message>
    <message><source>Twilio.InsecureServer</source><translation>Aucun message n’a été envoyé : l’adresse du serveur Twilio %1 n’est pas une adresse https. Le http non chiffré n’est accepté que pour les serveurs de cet ordinateur.</translation></message>
    <message><source>WhateverMobile.NotLatin1</source><translation>Le message à %1 (%2) n’a pas été envoyé : Whatever Mobile ne transmet que les caractères d’Europe occidentale (Latin-1), et le message contient %3.</translation></message>
    <message><source>Messages.Unavailable</source><translation>Aucun message n’a été envoyé : l’app Messages est injoignable sur cet ordinateur.</translation></message>
    <message><source>Delivery.DatabaseReadOnly</source><translation>Aucun message n’a été envoyé : la base de données %1 n’accepte pas de modifications pour le moment, les notes des messages n’auraient donc pas pu être enregistrées.</translation></message>
    <message><source>Delivery.NoteNotSaved</source><translation>Le message à %1 (%2) a été envoyé, mais sa note n’a pas pu être enregistrée. Ajoutez la note à la main ; aucun autre message n’a été envoyé.</translation></message>
    <message><source>Delivery.NoAnswer</source><translation>Le message à %1 (%2) n’a peut-être pas été envoyé : aucune réponse exploitable n’est venue de %3. Aucun autre message n’a été envoyé.</translation></message>
    <message><source>Delivery.Refused</source><translation>Le message à %1 (%2) n’a pas été envoyé : le serveur a répondu avec le statut HTTP %3. Aucun autre message n’a été envoyé.</translation></message>
    <message><source>Messages.NotSent</source><translation>L’app Messages n’a pas envoyé le message à %1 (%2).</translation></message>
    <message><source>WhateverMobile.NotLatin1Characters</source><translation>Non envoyé : Whatever Mobile ne transmet que les caractères d’Europe occidentale (Latin-1), et le message contient %1.</translation></message>
    <message><source>Messages.NotTaken</source><translation>L’app Messages n’a pas accepté le message.</translation></message>
    <message><source>Delivery.ConnectFailed</source><translation>Le serveur est injoignable (%1).</translation></message>
    <message><source>Delivery.RequestFailed</source><translation>Le message n’a pas pu être remis au serveur (%1).</translation></message>
    <message><source>Alert.ErrorTitle</source><translation>%1 – Erreur</translation></message>
    <message><source>Twilio.ResponseUnreadable</source><translation>La réponse n’a pas pu être lue. (erreur JSON)</translation></message>
    <message><source>Twilio.AccountNotAuthenticated</source><translation>Twilio n’a pas accepté le SID du compte ou le jeton d’authentification (%1). Vérifiez-les dans les Préférences, onglet Service, puis reprenez l’envoi ; personne d’autre n’a reçu de message entre-temps.</translation></message>
    <message><source>Twilio.SenderRefused</source><translation>Twilio a refusé le numéro d’expéditeur %2 pour ce compte (%1). Choisissez dans les Préférences, onglet Service, un numéro qui appartient au compte, puis reprenez l’envoi ; personne d’autre n’a reçu de message entre-temps.</translation></message>
    <message><source>Twilio.AccountInactive</source><translation>Selon Twilio, le compte n’est pas actif (%1). Réactivez-le chez Twilio, puis reprenez l’envoi ; personne d’autre n’a reçu de message entre-temps.</translation></message>
    <message><source>WhateverMobile.AccountRefused</source><translation>Whatever Mobile n’a pas accepté l’utilisateur ou le mot de passe (%1). Vérifiez-les dans les Préférences, onglet Service, puis reprenez l’envoi ; personne d’autre n’a reçu de message entre-temps.</translation></message>
    <message><source>Delivery.ServerFailed</source><translation>Le serveur a échoué en répondant (statut HTTP %1) : le message a peut-être déjà été créé avant l’échec.</translation></message>
    <message><source>Delivery.HandlerFailed</source><translation>Le message n’a pas pu être traité : %1</translation></message>
    <message><source>Message.TooLong</source><translation>le message a %1 caractères ; %2 en accepte au plus %3</translation></message>
    <message><source>Merge.TheMessage</source><translation>Le message</translation></message>
    <message><source>Merge.TheTemplate</source><translation>Le modèle « %1 »</translation></message>
    <message><source>Merge.Failed</source><translation>%1 ne peut pas être fusionné pour %2 : %3. Rien n’a été envoyé.</translation></message>
</context>
</TS>
