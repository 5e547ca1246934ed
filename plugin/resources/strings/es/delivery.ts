<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>SMS</source><translation>SMS</translation></message>
    <message><source>FeedbackAlert.SuccessMessage</source><translation>Se han enviado todos los mensajes.</translation></message>
    <message><source>Twilio.InsecureServer</source><translation>No se ha enviado ningún mensaje: la dirección del servidor de Twilio %1 no es una dirección https. El http sin cifrar solo se admite para servidores de este equipo.</translation></message>
    <message><source>WhateverMobile.NotLatin1</source><translation>El mensaje a %1 (%2) no se ha enviado: Whatever Mobile solo transmite caracteres de Europa occidental (Latin-1) y el mensaje contiene %3.</translation></message>
    <message><source>Messages.Unavailable</source><translation>No se ha enviado ningún mensaje: no se puede acceder a la app Mensajes en este equipo.</translation></message>
    <message><source>Delivery.DatabaseReadOnly</source><translation>No se ha enviado ningún mensaje: la base de datos %1 no admite cambios en este momento, así que no se habrían podido guardar las notas de los mensajes.</translation></message>
    <message><source>Delivery.NoteNotSaved</source><translation>El mensaje a %1 (%2) se ha enviado, pero su nota no se ha podido guardar. Añada la nota a mano; no se ha enviado ningún otro mensaje.</translation></message>
    <message><source>Delivery.NoAnswer</source><translation>Puede que el mensaje a %1 (%2) no se haya enviado: no llegó ninguna respuesta válida de %3. No se ha enviado ningún otro mensaje.</translation></message>
    <message><source>Delivery.Refused</source><translation>El mensaje a %1 (%2) no se ha enviado: el servidor respondió con el estado HTTP %3. No se ha enviado ningún otro mensaje.</translation></message>
    <message><source>Messages.NotSent</source><translation>La app Mensajes no ha enviado el mensaje a %1 (%2).</translation></message>
    <message><source>WhateverMobile.NotLatin1Characters</source><translation>No enviado: Whatever Mobile solo transmite caracteres de Europa occidental (Latin-1) y el mensaje contiene %1.</translation></message>
    <message><source>Messages.NotTaken</source><translation>La app Mensajes no ha aceptado el mensaje.</translation></message>
    <message><source>Delivery.ConnectFailed</source><translation>No se puede acceder al servidor (%1).</translation></message>
    <message><source>Delivery.RequestFailed</source><translation>No se ha podido entregar el mensaje al servidor (%1).</translation></message>
    <message><source>Alert.ErrorTitle</source><translation>%1 – Error</translation></message>
    <message><source>Twilio.ResponseUnreadable</source><translation>No se ha podido leer la respuesta. (Error de JSON)</translation></message>
</context>
</TS>
