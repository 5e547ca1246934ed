<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>Wrenlo.instructionText</source><translation>Écrivez votre message. Choisissez un modèle ou insérez des champs de fusion ; chaque destinataire reçoit les champs remplis à partir de sa propre fiche.</translation></message>
    <message><source>Wrenlo.mainCancelButton</source><translation>Annuler</translation></message>
    <message><source>Wrenlo.sendButton</source><translation>Envoyer</translation></message>
    <message><source>Wrenlo.templateCancelButton</source><translation>Annuler</translation></message>
    <message><source>Wrenlo.templateCreateButton</source><translation>Enregistrer</translation></message>
    <message><source>Wrenlo.templateNameLabel</source><translation>Nom du modèle :</translation></message>
    <message><source>Wrenlo.mergeFieldsLabel</source><translation>Champs de fusion (double-clic pour insérer) :</translation></message>
    <message><source>Wrenlo.sendProgress</source><translation>Envoi de %1 sur %2…</translation></message>
    <message><source>CurrentService</source><translation>Envoi avec %1</translation></message>
    <message><source>appleMessages</source><translation>Messages</translation></message>
    <message><source>twilio</source><translation>Twilio</translation></message>
    <message><source>whateverMobile</source><translation>Whatever Mobile</translation></message>
    <message><source>CurrentObjectRecipient</source><translation>À %1 (%2)</translation></message>
    <message numerus="yes"><source>CurrentObjectRecipients</source><translation><numerusform>À %n contact</numerusform><numerusform>À %n contacts</numerusform></translation></message>
    <message><source>pullDown.Templates</source><translation>Modèles</translation></message>
    <message><source>pullDown.SaveAsTemplate</source><translation>Enregistrer comme modèle…</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Insérer un champ de fusion</translation></message>
    <message><source>Send.EmptyMessage</source><translation>Le message est vide. Écrivez un message ou choisissez un modèle ; rien n’a été envoyé.</translation></message>
    <message><source>Send.UnknownService</source><translation>Le service d’envoi choisi « %1 » est inconnu de Wrenlo. Choisissez un service dans les préférences ; rien n’a été envoyé.</translation></message>
    <message><source>Send.Summary</source><translation>%1 sur %2 envoyés.</translation></message>
    <message><source>Send.SummaryPending</source><translation>Pas encore envoyés : %1.</translation></message>
    <message numerus="yes"><source>Send.SummaryMore</source><translation><numerusform>… et %n autre.</numerusform><numerusform>… et %n autres.</numerusform></translation></message>
    <message><source>Send.Uncertain</source><translation>est peut-être arrivé, peut-être pas (%1) ; vérifiez avant de le renvoyer</translation></message>
    <message><source>Send.Stopping</source><translation>Arrêt après les messages en route…</translation></message>
    <message><source>Send.CloseWhileSending</source><translation>Des messages sont encore en cours d’envoi. Arrêter l’envoi et fermer la fenêtre ? Les destinataires pas encore contactés restent dans l’historique des envois et l’envoi peut être repris.</translation></message>
    <message><source>Send.StopAndClose</source><translation>Arrêter et fermer</translation></message>
    <message><source>Send.KeepSending</source><translation>Continuer l’envoi</translation></message>
    <message numerus="yes"><source>Send.HandedToWorkers</source><translation><numerusform>L’envoi à %n destinataire a été confié aux processus d’envoi (tâche %1).</numerusform><numerusform>L’envoi à %n destinataires a été confié aux processus d’envoi (tâche %1).</numerusform></translation></message>
    <message><source>Wrenlo.resumeButton</source><translation>Reprendre</translation></message>
    <message><source>Alert.CaughtException</source><translation>Erreur inattendue</translation></message>
    <message><source>Alert.UnknownException</source><translation>Exception inconnue</translation></message>
</context>
</TS>
