<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>InfoPlist</name>
    <message><source>NSHumanReadableCopyright</source><translation>Copyright © 2026 Wrenlo. Alle Rechte vorbehalten.</translation></message>
</context>
</TS>
