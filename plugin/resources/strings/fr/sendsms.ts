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
    <message><source>Send.JournalFailed</source><translation>Le journal d’envoi n’a pas pu être écrit (%1), l’envoi s’est donc arrêté. %2 messages sont partis dont le résultat n’est pas encore consigné ; reprenez la tâche pour les vérifier.</translation></message>
    <message><source>Send.DryRunNotResumable</source><translation>La tâche %1 était un essai à blanc : elle n’est jamais envoyée. Envoyez de nouveau le message pour écrire à ces destinataires.</translation></message>
    <message><source>Send.BeingSent</source><translation>La tâche %1 est envoyée par un autre processus.</translation></message>
    <message><source>Send.Stopped</source><translation>Arrêté : %1</translation></message>
    <message><source>Alert.UnknownException</source><translation>Exception inconnue</translation></message>
    <message><source>Send.QuitWhileSending</source><translation>Des messages sont encore en cours d’envoi (%1 sur %2 faits). Arrêter l’envoi et quitter ? Les destinataires pas encore servis restent dans l’historique des envois, où l’envoi peut être repris.</translation></message>
    <message><source>Send.StopAndQuit</source><translation>Arrêter et quitter</translation></message>
    <message><source>Send.EachNumberOnce</source><translation>N’écrire qu’une fois à chaque numéro (%1 des destinataires partagent un numéro)</translation></message>
    <message><source>Send.SharesNumber</source><translation>%1 partage %2 avec %3, qui reçoit le message</translation></message>
    <message><source>Send.Later</source><translation>Envoyer plus tard :</translation></message>
    <message><source>Send.TestToMe</source><translation>M’envoyer un test</translation></message>
    <message><source>Send.ConfirmOnePerson</source><translation>1 personne</translation></message>
    <message><source>Send.ConfirmPeople</source><translation>%1 personnes</translation></message>
    <message><source>Send.Confirm</source><translation>Envoyer ce message à %1 ?

%2.</translation></message>
    <message><source>Send.ConfirmLater</source><translation>Envoyer ce message à %1 le %3 ?

%2.</translation></message>
    <message><source>Send.Schedule</source><translation>Planifier</translation></message>
    <message><source>Send.LaterInThePast</source><translation>L’heure de l’envoi différé est déjà passée. Choisissez une heure plus tardive ou décochez « Envoyer plus tard » pour envoyer maintenant.</translation></message>
    <message><source>Send.Scheduled</source><translation>Le message part vers %1 destinataires le %2 (tâche %3). L’historique des envois montre la tâche ; « Annuler la tâche » l’arrête avant que quiconque ne reçoive le message.</translation></message>
    <message><source>Send.OwnNumberPrompt</source><translation>Votre propre numéro de mobile, pour les messages de test :</translation></message>
    <message><source>Send.TestRecipient</source><translation>Test pour moi</translation></message>
    <message><source>Send.TestSent</source><translation>Le message de test a été envoyé au %1.</translation></message>
    <message><source>Send.TimeLeft</source><translation> (encore environ %1)</translation></message>
    <message><source>Send.Seconds</source><translation>%1 sec.</translation></message>
    <message><source>Send.Minutes</source><translation>%1 mn</translation></message>
    <message><source>Send.TooLong</source><translation>Le message le plus long compte %1 caractères ; Twilio en accepte au plus %2. Raccourcissez le message avant l’envoi.</translation></message>
    <message><source>Send.DiscardQuestion</source><translation>Abandonner le message que vous avez écrit ?</translation></message>
    <message><source>Send.Discard</source><translation>Abandonner</translation></message>
    <message><source>Send.KeepEditing</source><translation>Continuer l’écriture</translation></message>
    <message><source>Send.QuietHoursHeld</source><translation>%1 sur %2 envoyés. Les autres sont dans leurs heures de silence : l’envoi reprend de lui-même le %3, et l’historique des envois le montre d’ici là.</translation></message>
    <message><source>Send.StopAtFirstRefusal</source><translation>S’arrêter au premier numéro refusé</translation></message>
</context>
</TS>
