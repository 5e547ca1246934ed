<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Localizable</name>
    <message><source>ServicePreferences</source><translation>Service</translation></message>
    <message><source>LabelPreferences</source><translation>Libellés mobiles</translation></message>
    <message><source>TemplatePreferences</source><translation>Modèles</translation></message>
    <message><source>AppleMessages</source><translation>App Messages</translation></message>
    <message><source>Service</source><translation>Service d’envoi :</translation></message>
    <message><source>NothingToDo</source><translation>L’app Messages de ce Mac envoie les messages par l’iPhone qui lui est jumelé. Il n’y a rien à configurer ici.</translation></message>
    <message><source>SID</source><translation>SID du compte :</translation></message>
    <message><source>Secret</source><translation>Jeton d’authentification :</translation></message>
    <message><source>FromNumber</source><translation>Numéro d’expéditeur :</translation></message>
    <message><source>Username</source><translation>Nom d’utilisateur :</translation></message>
    <message><source>Password</source><translation>Mot de passe :</translation></message>
    <message><source>Labels</source><translation>Libellés de téléphone comptant comme numéros mobiles :</translation></message>
    <message><source>EnterLabelsInfo</source><translation>Tapez les premières lettres d’un libellé de téléphone et choisissez-le dans la liste. Wrenlo envoie au premier téléphone de chaque contact dont le libellé figure parmi ceux-ci. Les libellés absents de cette base de données sont retirés à la fermeture de la fenêtre.</translation></message>
    <message><source>Template</source><translation>Modèle</translation></message>
    <message><source>Placeholder.NewLabel</source><translation>Nouveau modèle</translation></message>
    <message><source>Help.AppleMessages</source><translation>Messages envoie chaque texte par l’app Messages et l’iPhone jumelé à ce Mac. Connectez-vous à Messages et activez le transfert des SMS sur l’iPhone ; Wrenlo n’a pas besoin de compte propre.</translation></message>
    <message><source>HelpLink.AppleMessages</source><translation>Apple explique la configuration dans &lt;a href="https://support.apple.com/en-us/HT208386"&gt;Transfert de SMS&lt;/a&gt;.</translation></message>
    <message><source>Help.Twilio</source><translation>Saisissez le SID du compte et le jeton d’authentification (Auth Token) de votre compte Twilio, ainsi qu’un expéditeur : un numéro Twilio de votre compte au format international (+15005550006) ou un identifiant d’expéditeur alphanumérique là où Twilio l’autorise.</translation></message>
    <message><source>HelpLink.Twilio</source><translation>Les deux valeurs figurent sur le tableau de bord de la &lt;a href="https://console.twilio.com/"&gt;console Twilio&lt;/a&gt; ; vos numéros sont listés sous &lt;a href="https://console.twilio.com/us1/develop/phone-numbers/manage/incoming"&gt;Phone Numbers&lt;/a&gt;.</translation></message>
    <message><source>Help.WhateverMobile</source><translation>Saisissez le nom d’utilisateur et le mot de passe de votre compte de passerelle Whatever Mobile, et l’expéditeur affiché aux destinataires : un numéro au format international ou un nom de 11 lettres au plus. Les messages utilisent le jeu de caractères Latin-1.</translation></message>
    <message><source>HelpLink.WhateverMobile</source><translation>Les comptes et les expéditeurs se gèrent sur &lt;a href="https://www.whatevermobile.com/"&gt;whatevermobile.com&lt;/a&gt;.</translation></message>
    <message><source>Help.NoBrowser</source><translation>Aucun navigateur web n’a pu être lancé pour afficher la page d’aide. Vous pouvez l’ouvrir vous-même ; elle se trouve ici :
%1</translation></message>
    <message><source>Help.NotWritten</source><translation>La page d’aide n’a pas pu être préparée pour le navigateur (%1).</translation></message>
    <message><source>QuietHours.From</source><translation>Heures de silence de</translation></message>
    <message><source>QuietHours.To</source><translation>à</translation></message>
    <message><source>QuietHours.Note</source><translation>Personne n’est contacté pendant ces heures : dans le fuseau du destinataire quand le numéro l’indique, sinon dans le vôtre. Un envoi attend qu’elles se terminent.</translation></message>
</context>
<context>
    <name>localizable</name>
    <message><source>Preferences.Title</source><translation>Préférences de Wrenlo</translation></message>
    <message><source>Preferences.HelpButton</source><translation>Aide sur ce service</translation></message>
    <message><source>Placeholder.TwilioSID</source><translation>AC…</translation></message>
    <message><source>Placeholder.FromNumber</source><translation>+15005550006</translation></message>
    <message><source>Templates.Add</source><translation>Ajouter un modèle</translation></message>
    <message><source>Templates.Remove</source><translation>Supprimer le modèle sélectionné</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Insérer un champ de fusion</translation></message>
    <message><source>Help.Generic</source><translation>Choisissez un service d’envoi pour voir comment le configurer.</translation></message>
    <message><source>HelpLink.Generic</source><translation>Modules ▸ Wrenlo ▸ Aide de Wrenlo explique chaque service pas à pas.</translation></message>
</context>
</TS>
