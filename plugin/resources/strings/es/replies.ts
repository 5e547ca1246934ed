<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>SMS.Received</source><translation>SMS recibido de %1</translation></message>
    <message><source>Note.Media</source><translation>(%1 imagen(es) o archivo(s), guardados en Twilio)</translation></message>
    <message><source>Keyword.OptedOut</source><translation>Dado de baja al responder %1</translation></message>
    <message><source>Keyword.OptedIn</source><translation>SMS permitidos de nuevo al responder %1</translation></message>
    <message><source>Keyword.Help</source><translation>Pidió ayuda al responder %1 (no se cambió nada)</translation></message>
    <message><source>Fetch.NoAccount</source><translation>No hay ninguna cuenta de Twilio con número de remitente, así que no se obtienen respuestas.</translation></message>
    <message><source>Fetch.InsecureServer</source><translation>No se obtienen respuestas de %1: hay que acceder al servidor de Twilio por https.</translation></message>
    <message><source>Fetch.PageFailed</source><translation>No se han podido obtener todas las respuestas a %1 (%2); la próxima consulta las volverá a leer.</translation></message>
    <message><source>Fetch.ForeignPage</source><translation>La lista de respuestas a %1 de Twilio apuntaba a otro sitio para su página siguiente; no se ha seguido.</translation></message>
    <message><source>Fetch.Stopped</source><translation>La consulta se ha detenido; la próxima continuará.</translation></message>
    <message><source>Reply.NoNumber</source><translation>%1 no tiene ningún número al que responder.</translation></message>
    <message><source>Reply.OptedOut</source><translation>La respuesta no se ha enviado: %1 (%2) respondió STOP el %3 y no quiere más SMS. Solo un START desde ese número vuelve a permitir los SMS.</translation></message>
    <message><source>Reply.BadNumber</source><translation>La respuesta no se ha enviado: el número de %1 (%2): %3.</translation></message>
    <message><source>Contact.Deleted</source><translation>(contacto eliminado)</translation></message>
    <message><source>Contact.Unknown</source><translation>(número desconocido)</translation></message>
    <message><source>Inbox.NotStored</source><translation>No se han podido guardar las respuestas: %1</translation></message>
</context>
</TS>
