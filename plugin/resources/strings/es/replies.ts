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
    <message><source>Menu.Conversations</source><translation>Conversaciones…</translation></message>
    <message><source>Menu.ConversationsUnread</source><translation>Conversaciones… (%1 sin leer)</translation></message>
    <message numerus="yes"><source>Status.Unread</source><translation><numerusform>%n respuesta SMS sin leer</numerusform><numerusform>%n respuestas SMS sin leer</numerusform></translation></message>
    <message><source>Window.Title</source><translation>Wrenlo – Conversaciones</translation></message>
    <message><source>Tab.Messages</source><translation>Mensajes</translation></message>
    <message><source>Search.Placeholder</source><translation>Buscar nombres, números y mensajes</translation></message>
    <message><source>Service.WhateverMobile</source><translation>Whatever Mobile no tiene interfaz de entrada: las respuestas a los mensajes enviados por este servicio no se pueden recibir. Las respuestas solo se obtienen de Twilio.</translation></message>
    <message><source>Service.TwilioOnly</source><translation>Las respuestas solo se obtienen de Twilio; el servicio elegido no puede recibirlas.</translation></message>
    <message><source>List.Unknown</source><translation>Número desconocido</translation></message>
    <message><source>List.Deleted</source><translation>(contacto eliminado)</translation></message>
    <message><source>List.None</source><translation>Todavía no hay respuestas.</translation></message>
    <message><source>List.UnreadTip</source><translation>%1 sin leer</translation></message>
    <message><source>Unknown.Explained</source><translation>Ningún contacto tiene este número.</translation></message>
    <message><source>Unknown.Attach</source><translation>Asignar a un contacto…</translation></message>
    <message><source>Unknown.AttachPrompt</source><translation>El comienzo del nombre o apellido del contacto:</translation></message>
    <message><source>Unknown.Choose</source><translation>Contacto:</translation></message>
    <message><source>Unknown.NoSuchContact</source><translation>Ningún nombre de contacto empieza por «%1».</translation></message>
    <message><source>Unknown.NewContact</source><translation>Nuevo contacto…</translation></message>
    <message><source>Unknown.NewContactPrompt</source><translation>Nombre del nuevo contacto:</translation></message>
    <message><source>Unknown.Attached</source><translation>%1 mensaje(s) ahora en %2, cada uno con su nota.</translation></message>
    <message><source>Thread.Shared</source><translation>Este número también es de: %1</translation></message>
    <message><source>Thread.Empty</source><translation>No hay mensajes.</translation></message>
    <message><source>Thread.Sent</source><translation>Enviado</translation></message>
    <message><source>Thread.Rejected</source><translation>No enviado: %1</translation></message>
    <message><source>Thread.Sending</source><translation>Enviando…</translation></message>
    <message><source>Reply.MergeFields</source><translation>Insertar campo combinado</translation></message>
    <message><source>Reply.Send</source><translation>Enviar</translation></message>
    <message><source>Reply.Sending</source><translation>Enviando…</translation></message>
    <message><source>Reply.Sent</source><translation>Enviado.</translation></message>
    <message><source>Inbox.NotStored</source><translation>No se han podido guardar las respuestas: %1</translation></message>
    <message><source>List.UnknownOnly</source><translation>Solo números desconocidos</translation></message>
</context>
</TS>
