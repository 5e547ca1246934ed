<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Localizable</name>
    <message><source>About.Title</source><translation>%1</translation></message>
    <message><source>About.Version</source><translation>Version %1</translation></message>
    <message><source>About.WindowTitle</source><translation>Über %1</translation></message>
</context>
</TS>
