<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>InfoPlist</name>
    <message><source>NSHumanReadableCopyright</source><translation>Copyright © 2026 Wrenlo. Todos los derechos reservados.</translation></message>
</context>
</TS>
