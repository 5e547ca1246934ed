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
</context>
</TS>
