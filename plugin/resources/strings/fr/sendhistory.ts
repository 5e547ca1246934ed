<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>Menu.SendHistory</source><translation>Historique des envois…</translation></message>
    <message><source>History.Title</source><translation>Wrenlo – Historique des envois</translation></message>
    <message><source>History.JobColumns</source><translation>Tâche|Créée|Début|Par|Service|État|Envoyés|Note</translation></message>
    <message><source>History.RecipientColumns</source><translation>Destinataire|Numéro|État|Remise|Identifiant du message ou motif|Message</translation></message>
    <message><source>History.Refresh</source><translation>Actualiser</translation></message>
    <message><source>History.Cancel</source><translation>Annuler la tâche</translation></message>
    <message><source>History.Resume</source><translation>Reprendre</translation></message>
    <message><source>History.State.running</source><translation>envoi en cours</translation></message>
    <message><source>History.State.stopped</source><translation>arrêtée</translation></message>
    <message><source>History.State.finished</source><translation>terminée</translation></message>
    <message><source>History.Counts</source><translation>%1 sur %2</translation></message>
    <message><source>History.RecipientState.pending</source><translation>pas encore envoyé</translation></message>
    <message><source>History.RecipientState.claimed</source><translation>sur le point d’être envoyé</translation></message>
    <message><source>History.RecipientState.in_flight</source><translation>en route</translation></message>
    <message><source>History.RecipientState.accepted</source><translation>envoyé</translation></message>
    <message><source>History.RecipientState.rejected</source><translation>refusé</translation></message>
    <message><source>History.RecipientState.skipped</source><translation>ignoré</translation></message>
    <message><source>History.RecipientState.uncertain</source><translation>incertain – vérifiez avant de renvoyer</translation></message>
    <message><source>History.CancelledReason</source><translation>L’envoi a été annulé avant le départ de ce message.</translation></message>
    <message><source>History.State.waiting</source><translation>en attente de démarrage</translation></message>
    <message><source>History.CancelledBeforeStart</source><translation>annulée avant son démarrage</translation></message>
    <message><source>History.DeliveryAsking</source><translation>Interrogation de Twilio sur la remise des messages…</translation></message>
    <message><source>History.RecipientState.looking_up</source><translation>en cours de vérification</translation></message>
    <message><source>Journal.SenderStopped</source><translation>L’expéditeur s’est arrêté pendant que ce message était en route.</translation></message>
    <message><source>Job.NoSuchJob</source><translation>Il n’y a pas de tâche d’envoi %1.</translation></message>
    <message><source>Job.StoppedInFlight</source><translation>L’envoi a été arrêté pendant que ce message était en route.</translation></message>
    <message><source>History.SendAgain</source><translation>Renvoyer aux échecs</translation></message>
    <message><source>History.SendAgainQuestion</source><translation>Renvoyer le message aux %1 destinataires qui ne l’ont pas reçu ? Ils forment une nouvelle tâche.</translation></message>
    <message><source>History.SendAgainButton</source><translation>Renvoyer</translation></message>
    <message><source>History.Count.queued</source><translation>%1 en attente</translation></message>
    <message><source>History.Count.sent</source><translation>%1 envoyés</translation></message>
    <message><source>History.Count.delivered</source><translation>%1 remis</translation></message>
    <message><source>History.Count.failed</source><translation>%1 en échec</translation></message>
    <message><source>History.Count.undelivered</source><translation>%1 non remis</translation></message>
    <message><source>History.Count.refused</source><translation>%1 refusés</translation></message>
    <message><source>History.Count.optedOut</source><translation>%1 désinscrits</translation></message>
</context>
</TS>
