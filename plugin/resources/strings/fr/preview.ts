<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>Number.Empty</source><translation>le numéro est vide</translation></message>
    <message><source>Number.NotANumber</source><translation>ce n’est pas un numéro de téléphone</translation></message>
    <message><source>Number.NoRegion</source><translation>le numéro n’a pas d’indicatif pays (+…) et aucune région par défaut n’est définie</translation></message>
    <message><source>Number.UnknownCountryCode</source><translation>l’indicatif pays est inconnu</translation></message>
    <message><source>Number.TooShort</source><translation>le numéro a trop peu de chiffres</translation></message>
    <message><source>Number.TooLong</source><translation>le numéro a trop de chiffres</translation></message>
    <message><source>Number.InvalidLength</source><translation>le numéro a une longueur qu’aucun numéro de son pays n’a</translation></message>
    <message><source>Number.HasExtension</source><translation>le numéro comporte un poste, qu’un SMS ne peut pas atteindre</translation></message>
    <message><source>Number.OptedOut</source><translation>désinscrit (a répondu STOP)</translation></message>
    <message numerus="yes"><source>ContactsOptedOut.DialogMessage</source><translation><numerusform>%n des contacts choisis a répondu STOP à un message précédent et est désinscrit.</numerusform><numerusform>%n des contacts choisis ont répondu STOP à un message précédent et sont désinscrits.</numerusform></translation></message>
    <message><source>Numbers.Skipped</source><translation>Non envoyé à ces destinataires :
%1</translation></message>
    <message><source>Numbers.SkippedLine</source><translation>%1 (%2) : %3</translation></message>
    <message><source>Preview.Button</source><translation>Aperçu</translation></message>
    <message><source>Preview.Column.Name</source><translation>Nom</translation></message>
    <message><source>Preview.Column.Number</source><translation>Numéro tel qu’envoyé</translation></message>
    <message><source>Preview.Column.Message</source><translation>Message</translation></message>
    <message><source>Preview.Column.Encoding</source><translation>Codage</translation></message>
    <message><source>Preview.Column.Segments</source><translation>Segments</translation></message>
    <message><source>Preview.Column.Warnings</source><translation>Avertissements</translation></message>
    <message><source>Preview.NoMobileNumber</source><translation>aucun numéro mobile</translation></message>
    <message><source>Preview.EmptyField</source><translation>%1 est vide</translation></message>
    <message><source>Preview.Totals</source><translation>%1, %2</translation></message>
    <message numerus="yes"><source>Preview.Messages</source><translation><numerusform>%n message</numerusform><numerusform>%n messages</numerusform></translation></message>
    <message numerus="yes"><source>Preview.Segments</source><translation><numerusform>%n segment</numerusform><numerusform>%n segments</numerusform></translation></message>
    <message numerus="yes"><source>Preview.WarningCount</source><translation><numerusform>%n destinataire avec avertissements</numerusform><numerusform>%n destinataires avec avertissements</numerusform></translation></message>
    <message numerus="yes"><source>Preview.NotSentCount</source><translation><numerusform>%n ne sera pas envoyé</numerusform><numerusform>%n ne seront pas envoyés</numerusform></translation></message>
    <message><source>Counter.Longest</source><translation>Message le plus long : %1</translation></message>
    <message><source>Counter.WithoutFields</source><translation>%1 (hors champs de fusion)</translation></message>
    <message><source>Counter.Unfinished</source><translation>Un champ de fusion n’est pas encore terminé.</translation></message>
    <message><source>OptOut.Line</source><translation>Ne veut plus de SMS : %1 a répondu STOP le %2.</translation></message>
    <message><source>OptOut.Clear</source><translation>Autoriser à nouveau les SMS</translation></message>
    <message><source>OptOut.Cleared</source><translation>Les SMS à ce contact sont de nouveau autorisés.</translation></message>
    <message><source>OptOut.ClearFailed</source><translation>La désinscription n’a pas pu être levée : %1</translation></message>
    <message><source>Delivery.queued</source><translation>En file d’attente</translation></message>
    <message><source>Delivery.accepted</source><translation>Accepté</translation></message>
    <message><source>Delivery.sending</source><translation>Envoi en cours</translation></message>
    <message><source>Delivery.sent</source><translation>Envoyé</translation></message>
    <message><source>Delivery.delivered</source><translation>Remis</translation></message>
    <message><source>Delivery.undelivered</source><translation>Non remis</translation></message>
    <message><source>Delivery.failed</source><translation>Échec</translation></message>
    <message><source>Delivery.WithError</source><translation>%1 (erreur %2)</translation></message>
    <message><source>Delivery.NoteLine</source><translation>Remise : %1, %2</translation></message>
    <message><source>History.DeliveryStatus</source><translation>État de la remise</translation></message>
    <message numerus="yes"><source>History.DeliveryAsked</source><translation><numerusform>État de remise de %n message mis à jour.</numerusform><numerusform>État de remise de %n messages mis à jour.</numerusform></translation></message>
    <message><source>Region</source><translation>Région par défaut :</translation></message>
    <message><source>Region.None</source><translation>Aucune (les numéros exigent le +)</translation></message>
    <message><source>PricePerSegment</source><translation>Prix par segment :</translation></message>
    <message><source>Placeholder.Price</source><translation>p. ex. 0,0079 USD</translation></message>
    <message><source>Preview.TotalsWithCost</source><translation>%1, %2, coût estimé %3 %4</translation></message>
    <message><source>Preview.WarningsLine</source><translation>%1 ; %2</translation></message>
    <message><source>Counter.Line</source><translation>%1 · %2 · %3</translation></message>
    <message numerus="yes"><source>Counter.Characters</source><translation><numerusform>%n caractère</numerusform><numerusform>%n caractères</numerusform></translation></message>
    <message><source>Preview.QuietHoursWait</source><translation>Heures de silence (de %1 à %2, heure locale) : %3 attendent qu’elles se terminent.</translation></message>
    <message><source>Counter.Ucs2Because</source><translation> · UCS-2 à cause de %1</translation></message>
    <message><source>Counter.OverLimit</source><translation> · au-delà des %1 caractères acceptés par Twilio</translation></message>
    <message><source>Counter.UseGsmPunctuation</source><translation>Guillemets et tirets simples</translation></message>
</context>
</TS>
