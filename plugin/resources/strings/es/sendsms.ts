<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>Wrenlo.instructionText</source><translation>Escriba su mensaje. Elija una plantilla o inserte campos combinados; cada destinatario recibe los campos rellenados con los datos de su propio contacto.</translation></message>
    <message><source>Wrenlo.mainCancelButton</source><translation>Cancelar</translation></message>
    <message><source>Wrenlo.sendButton</source><translation>Enviar</translation></message>
    <message><source>Wrenlo.templateCancelButton</source><translation>Cancelar</translation></message>
    <message><source>Wrenlo.templateCreateButton</source><translation>Guardar</translation></message>
    <message><source>Wrenlo.templateNameLabel</source><translation>Nombre de la plantilla:</translation></message>
    <message><source>Wrenlo.mergeFieldsLabel</source><translation>Campos combinados (doble clic para insertar):</translation></message>
    <message><source>Wrenlo.sendProgress</source><translation>Enviando %1 de %2…</translation></message>
    <message><source>CurrentService</source><translation>Envío con %1</translation></message>
    <message><source>appleMessages</source><translation>Mensajes</translation></message>
    <message><source>twilio</source><translation>Twilio</translation></message>
    <message><source>whateverMobile</source><translation>Whatever Mobile</translation></message>
    <message><source>CurrentObjectRecipient</source><translation>Para %1 (%2)</translation></message>
    <message numerus="yes"><source>CurrentObjectRecipients</source><translation><numerusform>Para %n contacto</numerusform><numerusform>Para %n contactos</numerusform></translation></message>
    <message><source>pullDown.Templates</source><translation>Plantillas</translation></message>
    <message><source>pullDown.SaveAsTemplate</source><translation>Guardar como plantilla…</translation></message>
    <message><source>pullDown.MergeKeys</source><translation>Insertar campo combinado</translation></message>
    <message><source>Send.EmptyMessage</source><translation>El mensaje está vacío. Escriba un mensaje o elija una plantilla; no se ha enviado nada.</translation></message>
    <message><source>Send.UnknownService</source><translation>Wrenlo no conoce el servicio de envío elegido “%1”. Elija un servicio en las preferencias; no se ha enviado nada.</translation></message>
    <message><source>Send.Summary</source><translation>Enviados %1 de %2.</translation></message>
    <message><source>Send.SummaryPending</source><translation>Aún sin enviar: %1.</translation></message>
    <message numerus="yes"><source>Send.SummaryMore</source><translation><numerusform>… y %n más.</numerusform><numerusform>… y %n más.</numerusform></translation></message>
    <message><source>Send.Uncertain</source><translation>puede que haya llegado o no (%1); compruébelo antes de volver a enviarlo</translation></message>
    <message><source>Send.Stopping</source><translation>Deteniendo tras los mensajes en camino…</translation></message>
    <message><source>Send.CloseWhileSending</source><translation>Todavía se están enviando mensajes. ¿Detener el envío y cerrar la ventana? Los destinatarios que aún no han recibido el mensaje quedan en el historial de envíos y se puede reanudar.</translation></message>
    <message><source>Send.StopAndClose</source><translation>Detener y cerrar</translation></message>
    <message><source>Send.KeepSending</source><translation>Seguir enviando</translation></message>
    <message numerus="yes"><source>Send.HandedToWorkers</source><translation><numerusform>El envío a %n destinatario se ha pasado a los procesos de envío (trabajo %1).</numerusform><numerusform>El envío a %n destinatarios se ha pasado a los procesos de envío (trabajo %1).</numerusform></translation></message>
    <message><source>Wrenlo.resumeButton</source><translation>Reanudar</translation></message>
    <message><source>Alert.CaughtException</source><translation>Error inesperado</translation></message>
    <message><source>Alert.UnknownException</source><translation>Excepción desconocida</translation></message>
</context>
</TS>
