<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>ServicePreferences</source><translation>Servicio</translation></message>
    <message><source>LabelPreferences</source><translation>Etiquetas de móvil</translation></message>
    <message><source>TemplatePreferences</source><translation>Plantillas</translation></message>
    <message><source>AppleMessages</source><translation>App Mensajes</translation></message>
    <message><source>Service</source><translation>Servicio de envío:</translation></message>
    <message><source>NothingToDo</source><translation>La app Mensajes de este Mac envía los mensajes a través del iPhone enlazado con él. Aquí no hay nada que configurar.</translation></message>
    <message><source>SID</source><translation>SID de la cuenta:</translation></message>
    <message><source>Secret</source><translation>Token de autenticación:</translation></message>
    <message><source>FromNumber</source><translation>Número del remitente:</translation></message>
    <message><source>Username</source><translation>Nombre de usuario:</translation></message>
    <message><source>Password</source><translation>Contraseña:</translation></message>
    <message><source>Labels</source><translation>Etiquetas de teléfono que cuentan como números de móvil:</translation></message>
    <message><source>EnterLabelsInfo</source><translation>Escriba las primeras letras de una etiqueta de teléfono y elíjala de la lista. Wrenlo envía al primer teléfono de cada contacto cuya etiqueta sea una de estas. Las etiquetas que no existen en esta base de datos se eliminan al cerrar la ventana.</translation></message>
    <message><source>Template</source><translation>Plantilla</translation></message>
    <message><source>Placeholder.NewLabel</source><translation>Nueva plantilla</translation></message>
    <message><source>Help.AppleMessages</source><translation>Mensajes envía cada texto a través de la app Mensajes y del iPhone enlazado con este Mac. Inicie sesión en Mensajes y active el reenvío de SMS en el iPhone; Wrenlo no necesita una cuenta propia.</translation></message>
    <message><source>HelpLink.AppleMessages</source><translation>Apple explica la configuración en &lt;a href="https://support.apple.com/en-us/HT208386"&gt;Reenvío de SMS&lt;/a&gt;.</translation></message>
    <message><source>Help.Twilio</source><translation>Introduzca el SID de la cuenta y el token de autenticación (Auth Token) de su cuenta de Twilio, y un remitente: un número de Twilio de su cuenta en formato internacional (+15005550006) o un identificador de remitente alfanumérico donde Twilio lo permita.</translation></message>
    <message><source>HelpLink.Twilio</source><translation>Ambos valores están en el panel de la &lt;a href="https://console.twilio.com/"&gt;consola de Twilio&lt;/a&gt;; sus números aparecen en &lt;a href="https://console.twilio.com/us1/develop/phone-numbers/manage/incoming"&gt;Phone Numbers&lt;/a&gt;.</translation></message>
    <message><source>Help.WhateverMobile</source><translation>Introduzca el nombre de usuario y la contraseña de su cuenta de la pasarela Whatever Mobile y el remitente que verán los destinatarios: un número en formato internacional o un nombre de hasta 11 letras. Los mensajes usan el juego de caracteres Latin-1.</translation></message>
    <message><source>HelpLink.WhateverMobile</source><translation>Las cuentas y los remitentes se gestionan en &lt;a href="https://www.whatevermobile.com/"&gt;whatevermobile.com&lt;/a&gt;.</translation></message>
    <message><source>Help.NoBrowser</source><translation>No se ha podido abrir ningún navegador web para mostrar la página de ayuda. Puede abrirla usted mismo; está aquí:
%1</translation></message>
    <message><source>Help.NotWritten</source><translation>No se ha podido preparar la página de ayuda para el navegador (%1).</translation></message>
    <message><source>QuietHours.From</source><translation>Horas de silencio de</translation></message>
    <message><source>QuietHours.To</source><translation>a</translation></message>
    <message><source>QuietHours.Note</source><translation>En estas horas no se envía a nadie: en la zona horaria del destinatario cuando el número la indica, si no en la suya. Un envío espera a que terminen.</translation></message>
</context>
<context>
    <name>localizable</name>
    <message><source>Preferences.Title</source><translation>Preferencias de Wrenlo</translation></message>
    <message><source>Preferences.HelpButton</source><translation>Ayuda sobre este servicio</translation></message>
    <message><source>Placeholder.TwilioSID</source><translation>AC…</translation></message>
    <message><source>Placeholder.FromNumber</source><translation>+15005550006</translation></message>
    <message><source>Templates.Add</source><translation>Añadir una plantilla</translation></message>
    <message><source>Templates.Remove</source><translation>Eliminar la plantilla seleccionada</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Insertar campo combinado</translation></message>
    <message><source>Help.Generic</source><translation>Elija un servicio de envío para ver cómo se configura.</translation></message>
    <message><source>HelpLink.Generic</source><translation>Complementos ▸ Wrenlo ▸ Ayuda de Wrenlo explica cada servicio paso a paso.</translation></message>
</context>
</TS>
