<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>CLI.NeedsQualifier</source><translation>--to attend une condition ; --to TRUEPREDICATE sélectionne tous les contacts</translation></message>
    <message><source>CLI.NoContact</source><translation>il n’y a pas de contact d’identifiant %1</translation></message>
    <message><source>CLI.UnknownService</source><translation>le service choisi %1 est inconnu</translation></message>
    <message><source>CLI.JobToLookAt</source><translation>tâche %1 (wrenlo-send show %1, resume %1)</translation></message>
    <message><source>CLI.NoJob</source><translation>il n’y a pas de tâche d’envoi %1</translation></message>
    <message><source>CLI.JobBusy</source><translation>la tâche %1 est en cours d’envoi par un autre processus</translation></message>
    <message numerus="yes"><source>CLI.LookedUp</source><translation><numerusform>%n message incertain vérifié</numerusform><numerusform>%n messages incertains vérifiés</numerusform></translation></message>
    <message><source>CLI.NotCancelled</source><translation>la tâche %1 a déjà commencé ou est terminée ; elle n’est pas annulée</translation></message>
    <message><source>CLI.Cancelled</source><translation>la tâche %1 est annulée ; personne n’a reçu de SMS</translation></message>
    <message><source>CLI.NoUser</source><translation>il n’y a pas d’utilisateur %1</translation></message>
    <message><source>CLI.SignInFailed</source><translation>la connexion à %1 a échoué</translation></message>
    <message><source>CLI.NoTemplate</source><translation>il n’y a pas de modèle nommé %1</translation></message>
    <message><source>CLI.NoMatch</source><translation>aucun contact ne correspond</translation></message>
    <message><source>CLI.NothingSent</source><translation>rien n’a été envoyé (--yes envoie aux contacts qui ont un numéro mobile)</translation></message>
    <message><source>CLI.DryRun</source><translation>essai à blanc, rien n’a été envoyé ; les textes fusionnés sont dans la tâche d’envoi %1</translation></message>
    <message numerus="yes"><source>CLI.StartsAt</source><translation><numerusform>la tâche %1 pour %n destinataire commence le %2 (wrenlo-send cancel %1 l’arrête)</numerusform><numerusform>la tâche %1 pour %n destinataires commence le %2 (wrenlo-send cancel %1 l’arrête)</numerusform></translation></message>
    <message numerus="yes"><source>CLI.ToWorkers</source><translation><numerusform>la tâche %1 pour %n destinataire est confiée aux processus d’envoi</numerusform><numerusform>la tâche %1 pour %n destinataires est confiée aux processus d’envoi</numerusform></translation></message>
    <message numerus="yes"><source>CLI.Fetched</source><translation><numerusform>%n nouveau message récupéré</numerusform><numerusform>%n nouveaux messages récupérés</numerusform></translation></message>
    <message><source>CLI.RepliesNotStored</source><translation>les réponses n’ont pas pu être enregistrées : %1</translation></message>
    <message><source>CLI.NeedsJob</source><translation>%1 attend le numéro d’une tâche d’envoi</translation></message>
    <message><source>CLI.ReplyNeedsContact</source><translation>reply attend l’identifiant d’un contact ou un numéro</translation></message>
    <message><source>CLI.UnknownCommand</source><translation>commande inconnue %1</translation></message>
    <message><source>CLI.UnknownOption</source><translation>option inconnue %1</translation></message>
    <message><source>CLI.UnexpectedArgument</source><translation>argument inattendu %1</translation></message>
    <message><source>CLI.NeedsValue</source><translation>%1 attend une valeur</translation></message>
    <message><source>CLI.BadRate</source><translation>--rate attend un nombre de messages par seconde, pas %1</translation></message>
    <message><source>CLI.BadTime</source><translation>--at attend une date et une heure comme 2026-12-19T09:00, pas %1</translation></message>
    <message><source>CLI.TimeInThePast</source><translation>--at %1 est dans le passé</translation></message>
    <message><source>CLI.BadConcurrency</source><translation>--concurrency attend un nombre entier d’au moins 1, pas %1</translation></message>
    <message><source>CLI.UnreadWithInbox</source><translation>--unread va avec inbox</translation></message>
    <message><source>CLI.JsonWith</source><translation>--json va avec --dry-run ou inbox</translation></message>
    <message><source>CLI.ReplyTakes</source><translation>reply prend un contact et --text, rien d’autre</translation></message>
    <message><source>CLI.TakesNoRecipients</source><translation>%1 ne prend ni destinataires ni message</translation></message>
    <message><source>CLI.ToAndContact</source><translation>--to et --contact ne vont pas ensemble</translation></message>
    <message><source>CLI.RecipientsMissing</source><translation>les destinataires manquent (--to ou --contact)</translation></message>
    <message><source>CLI.TextAndTemplate</source><translation>--text et --template ne vont pas ensemble</translation></message>
    <message><source>CLI.MessageMissing</source><translation>le message manque (--text ou --template)</translation></message>
</context>
</TS>
