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
    <message><source>Twilio.AccountNotAuthenticated</source><translation>Twilio no aceptó el SID de la cuenta ni el token de autenticación (%1). Revíselos en Preferencias, pestaña Servicio, y luego reanude el envío; mientras tanto no se escribió a nadie más.</translation></message>
    <message><source>Twilio.SenderRefused</source><translation>Twilio rechazó el número remitente %2 para esta cuenta (%1). Elija en Preferencias, pestaña Servicio, un número que pertenezca a la cuenta y luego reanude el envío; mientras tanto no se escribió a nadie más.</translation></message>
    <message><source>Twilio.AccountInactive</source><translation>Según Twilio, la cuenta no está activa (%1). Reactívela en Twilio y luego reanude el envío; mientras tanto no se escribió a nadie más.</translation></message>
    <message><source>WhateverMobile.AccountRefused</source><translation>Whatever Mobile no aceptó el usuario ni la contraseña (%1). Revíselos en Preferencias, pestaña Servicio, y luego reanude el envío; mientras tanto no se escribió a nadie más.</translation></message>
    <message><source>Delivery.ServerFailed</source><translation>El servidor falló al responder (estado HTTP %1): es posible que el mensaje ya se hubiera creado antes del fallo.</translation></message>
    <message><source>Delivery.HandlerFailed</source><translation>No se pudo procesar el mensaje: %1</translation></message>
    <message><source>Message.TooLong</source><translation>el mensaje tiene %1 caracteres; %2 admite como máximo %3</translation></message>
    <message><source>Merge.TheMessage</source><translation>El mensaje</translation></message>
    <message><source>Merge.TheTemplate</source><translation>La plantilla «%1»</translation></message>
    <message><source>Merge.Failed</source><translation>%1 no se puede combinar para %2: %3. No se envió nada.</translation></message>
</context>
</TS>
