<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>__PRODUCT_NAME__</source><translation>Wrenlo</translation></message>
    <message><source>Menu.SendSMS</source><translation>Envoyer un SMS…</translation></message>
    <message><source>Menu.Preferences</source><translation>Préférences…</translation></message>
    <message><source>Menu.Help</source><translation>Aide de Wrenlo</translation></message>
    <message><source>About.MenuTitle</source><translation>À propos de %1</translation></message>
    <message><source>Help.url</source><translation>Help.fr.html</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Sheet.Close</source><translation>Fermer</translation></message>
    <message><source>NoDefaultLabels.DialogMessage</source><translation>Aucun libellé de téléphone n’est encore choisi comme libellé mobile. Choisissez-les dans le panneau Libellés mobiles des préférences de Wrenlo.</translation></message>
    <message><source>NoDefaultService.DialogMessage</source><translation>Aucun service d’envoi n’est encore choisi. Choisissez-en un dans les préférences de Wrenlo.</translation></message>
    <message numerus="yes"><source>ContactsWithoutNumber.DialogMessage</source><translation><numerusform>%n des contacts choisis n’a aucun numéro de téléphone avec un libellé mobile (%2).</numerusform><numerusform>%n des contacts choisis n’ont aucun numéro de téléphone avec un libellé mobile (%2).</numerusform></translation></message>
    <message><source>ContactsWithoutNumber.DialogMessageAddition</source><translation>

Continuer avec les autres contacts ?</translation></message>
    <message><source>ContactsWithoutNumber.Yes</source><translation>Continuer</translation></message>
    <message><source>ContactsWithoutNumber.No</source><translation>Annuler</translation></message>
    <message><source>IndividualSalutation</source><translation>Formule d’appel personnelle</translation></message>
    <message><source>ContactsOptedOut.ListEntry</source><translation>%1 (désinscrit)</translation></message>
    <message><source>ContactsList.More</source><translation>… et %1 de plus</translation></message>
</context>
</TS>
