<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>InfoPlist</name>
    <message><source>NSHumanReadableCopyright</source><translation>Copyright © 2026 Wrenlo. Tous droits réservés.</translation></message>
</context>
</TS>
