<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>KRFFramework</name>
    <message><source>FeatureEditor.Title</source><translation>Droits d’accès aux fonctions</translation></message>
    <message><source>FeatureEditor.Explanation</source><translation>Choisissez une fonction, puis cochez les utilisateurs qui peuvent s’en servir. « Tous » la donne à chaque utilisateur de cette base de données. Les modifications sont enregistrées aussitôt et s’appliquent sur chaque ordinateur qui ouvre cette base.</translation></message>
    <message><source>FeatureEditor.Feature</source><translation>Fonction</translation></message>
    <message><source>FeatureEditor.Description</source><translation>Description</translation></message>
    <message><source>FeatureEditor.User</source><translation>Utilisateur</translation></message>
    <message><source>FeatureEditor.Active</source><translation>Utilisateurs</translation></message>
    <message><source>FeatureEditor.AllUsers</source><translation>Tous</translation></message>
    <message><source>FeatureEditor.GrantedToAll</source><translation>Accordée à tous les utilisateurs. Décochez « Tous » pour choisir les utilisateurs un par un.</translation></message>
    <message><source>FeatureEditor.NoOwnContact</source><translation>Cet utilisateur n’a pas de fiche contact à lui, les fonctions ne peuvent donc pas lui être accordées individuellement ; seul « Tous » l’inclut.</translation></message>
    <message><source>Credentials.StoredInDatabase</source><translation>Ces identifiants sont conservés dans cette base de données, sans chiffrement : tout utilisateur de la base peut les lire.</translation></message>
</context>
</TS>
