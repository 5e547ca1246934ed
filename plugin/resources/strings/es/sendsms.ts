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
    <message><source>Send.JournalFailed</source><translation>No se pudo escribir el diario de envíos (%1), así que el envío se detuvo. Salieron %2 mensajes cuyo resultado aún no consta; reanude la tarea para comprobarlos.</translation></message>
    <message><source>Send.DryRunNotResumable</source><translation>La tarea %1 fue una prueba: nunca se envía. Vuelva a enviar el mensaje para escribir a estos destinatarios.</translation></message>
    <message><source>Send.BeingSent</source><translation>Otro proceso está enviando la tarea %1.</translation></message>
    <message><source>Send.Stopped</source><translation>Detenido: %1</translation></message>
    <message><source>Alert.UnknownException</source><translation>Excepción desconocida</translation></message>
    <message><source>Send.QuitWhileSending</source><translation>Todavía se están enviando mensajes (%1 de %2 hechos). ¿Detener el envío y salir? Los destinatarios que aún no lo recibieron quedan en el historial de envíos, donde el envío puede reanudarse.</translation></message>
    <message><source>Send.StopAndQuit</source><translation>Detener y salir</translation></message>
    <message><source>Send.EachNumberOnce</source><translation>Enviar una sola vez a cada número (%1 de los destinatarios comparten un número)</translation></message>
    <message><source>Send.SharesNumber</source><translation>%1 comparte %2 con %3, que recibe el mensaje</translation></message>
    <message><source>Send.Later</source><translation>Enviar más tarde:</translation></message>
    <message><source>Send.TestToMe</source><translation>Enviarme una prueba</translation></message>
    <message><source>Send.ConfirmOnePerson</source><translation>1 persona</translation></message>
    <message><source>Send.ConfirmPeople</source><translation>%1 personas</translation></message>
    <message><source>Send.Confirm</source><translation>¿Enviar este mensaje a %1?

%2.</translation></message>
    <message><source>Send.ConfirmLater</source><translation>¿Enviar este mensaje a %1 el %3?

%2.</translation></message>
    <message><source>Send.Schedule</source><translation>Programar</translation></message>
    <message><source>Send.LaterInThePast</source><translation>La hora para enviar más tarde ya pasó. Elija una hora posterior o desmarque «Enviar más tarde» para enviar ahora.</translation></message>
    <message><source>Send.Scheduled</source><translation>El mensaje sale para %1 destinatarios el %2 (trabajo %3). El historial de envíos muestra el trabajo; «Cancelar trabajo» allí lo detiene antes de enviar a nadie.</translation></message>
    <message><source>Send.OwnNumberPrompt</source><translation>Su propio número de móvil, para mensajes de prueba:</translation></message>
    <message><source>Send.TestRecipient</source><translation>Prueba para mí</translation></message>
    <message><source>Send.TestSent</source><translation>El mensaje de prueba se envió a %1.</translation></message>
    <message><source>Send.TimeLeft</source><translation> (quedan unos %1)</translation></message>
    <message><source>Send.Seconds</source><translation>%1 seg.</translation></message>
    <message><source>Send.Minutes</source><translation>%1 min.</translation></message>
    <message><source>Send.TooLong</source><translation>El mensaje más largo tiene %1 caracteres; Twilio admite como máximo %2. Acorte el mensaje antes de enviarlo.</translation></message>
    <message><source>Send.DiscardQuestion</source><translation>¿Descartar el mensaje que ha escrito?</translation></message>
    <message><source>Send.Discard</source><translation>Descartar</translation></message>
    <message><source>Send.KeepEditing</source><translation>Seguir editando</translation></message>
    <message><source>Send.QuietHoursHeld</source><translation>Enviados %1 de %2. Los demás están en sus horas de silencio: el envío sigue solo el %3 y hasta entonces aparece en el historial de envíos.</translation></message>
    <message><source>Send.StopAtFirstRefusal</source><translation>Detenerse en el primer número rechazado</translation></message>
</context>
</TS>
