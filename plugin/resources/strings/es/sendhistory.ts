<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>Menu.SendHistory</source><translation>Historial de envíos…</translation></message>
    <message><source>History.Title</source><translation>Wrenlo – Historial de envíos</translation></message>
    <message><source>History.JobColumns</source><translation>Trabajo|Creado|Inicio|Por|Servicio|Estado|Enviados|Nota</translation></message>
    <message><source>History.RecipientColumns</source><translation>Destinatario|Número|Estado|Entrega|ID del mensaje o motivo|Mensaje</translation></message>
    <message><source>History.Refresh</source><translation>Actualizar</translation></message>
    <message><source>History.Cancel</source><translation>Cancelar trabajo</translation></message>
    <message><source>History.Resume</source><translation>Reanudar</translation></message>
    <message><source>History.State.running</source><translation>enviando</translation></message>
    <message><source>History.State.stopped</source><translation>detenido</translation></message>
    <message><source>History.State.finished</source><translation>terminado</translation></message>
    <message><source>History.Counts</source><translation>%1 de %2</translation></message>
    <message><source>History.RecipientState.pending</source><translation>aún no enviado</translation></message>
    <message><source>History.RecipientState.claimed</source><translation>a punto de enviarse</translation></message>
    <message><source>History.RecipientState.in_flight</source><translation>en camino</translation></message>
    <message><source>History.RecipientState.accepted</source><translation>enviado</translation></message>
    <message><source>History.RecipientState.rejected</source><translation>rechazado</translation></message>
    <message><source>History.RecipientState.skipped</source><translation>omitido</translation></message>
    <message><source>History.RecipientState.uncertain</source><translation>incierto: compruébelo antes de volver a enviarlo</translation></message>
    <message><source>History.CancelledReason</source><translation>El envío se canceló antes de que saliera este mensaje.</translation></message>
    <message><source>History.State.waiting</source><translation>esperando para empezar</translation></message>
    <message><source>History.CancelledBeforeStart</source><translation>cancelado antes de empezar</translation></message>
    <message><source>History.DeliveryAsking</source><translation>Consultando a Twilio cómo se entregaron los mensajes…</translation></message>
    <message><source>History.RecipientState.looking_up</source><translation>en consulta</translation></message>
    <message><source>Journal.SenderStopped</source><translation>El remitente se detuvo mientras este mensaje estaba en camino.</translation></message>
    <message><source>Job.NoSuchJob</source><translation>No existe el trabajo de envío %1.</translation></message>
    <message><source>Job.StoppedInFlight</source><translation>El envío se detuvo mientras este mensaje estaba en camino.</translation></message>
    <message><source>History.SendAgain</source><translation>Reenviar a los fallidos</translation></message>
    <message><source>History.SendAgainQuestion</source><translation>¿Enviar de nuevo el mensaje a los %1 destinatarios que no lo recibieron? Forman un trabajo nuevo.</translation></message>
    <message><source>History.SendAgainButton</source><translation>Reenviar</translation></message>
    <message><source>History.Count.queued</source><translation>%1 en cola</translation></message>
    <message><source>History.Count.sent</source><translation>%1 enviados</translation></message>
    <message><source>History.Count.delivered</source><translation>%1 entregados</translation></message>
    <message><source>History.Count.failed</source><translation>%1 fallidos</translation></message>
    <message><source>History.Count.undelivered</source><translation>%1 no entregados</translation></message>
    <message><source>History.Count.refused</source><translation>%1 rechazados</translation></message>
    <message><source>History.Count.optedOut</source><translation>%1 dados de baja</translation></message>
</context>
</TS>
