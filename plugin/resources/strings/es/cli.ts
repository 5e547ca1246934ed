<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>CLI.NeedsQualifier</source><translation>--to necesita una condición; --to TRUEPREDICATE selecciona todos los contactos</translation></message>
    <message><source>CLI.NoContact</source><translation>no existe ningún contacto con el ID %1</translation></message>
    <message><source>CLI.UnknownService</source><translation>el servicio elegido %1 es desconocido</translation></message>
    <message><source>CLI.JobToLookAt</source><translation>trabajo %1 (wrenlo-send show %1, resume %1)</translation></message>
    <message><source>CLI.NoJob</source><translation>no existe el trabajo de envío %1</translation></message>
    <message><source>CLI.JobBusy</source><translation>otro proceso está enviando el trabajo %1</translation></message>
    <message numerus="yes"><source>CLI.LookedUp</source><translation><numerusform>consultado %n mensaje incierto</numerusform><numerusform>consultados %n mensajes inciertos</numerusform></translation></message>
    <message><source>CLI.NotCancelled</source><translation>el trabajo %1 ya ha empezado o terminado; no se cancela</translation></message>
    <message><source>CLI.Cancelled</source><translation>el trabajo %1 está cancelado; nadie ha recibido ningún SMS</translation></message>
    <message><source>CLI.NoUser</source><translation>no existe el usuario %1</translation></message>
    <message><source>CLI.SignInFailed</source><translation>no se ha podido iniciar sesión en %1</translation></message>
    <message><source>CLI.NoTemplate</source><translation>no existe ninguna plantilla llamada %1</translation></message>
    <message><source>CLI.NoMatch</source><translation>ningún contacto coincide</translation></message>
    <message><source>CLI.NothingSent</source><translation>no se ha enviado nada (--yes envía a los contactos que tienen número de móvil)</translation></message>
    <message><source>CLI.DryRun</source><translation>prueba, no se ha enviado nada; los textos combinados están en el trabajo de envío %1</translation></message>
    <message numerus="yes"><source>CLI.StartsAt</source><translation><numerusform>el trabajo %1 para %n destinatario empieza el %2 (wrenlo-send cancel %1 lo detiene)</numerusform><numerusform>el trabajo %1 para %n destinatarios empieza el %2 (wrenlo-send cancel %1 lo detiene)</numerusform></translation></message>
    <message numerus="yes"><source>CLI.ToWorkers</source><translation><numerusform>el trabajo %1 para %n destinatario queda para los procesos de envío</numerusform><numerusform>el trabajo %1 para %n destinatarios queda para los procesos de envío</numerusform></translation></message>
    <message numerus="yes"><source>CLI.Fetched</source><translation><numerusform>%n mensaje nuevo obtenido</numerusform><numerusform>%n mensajes nuevos obtenidos</numerusform></translation></message>
    <message><source>CLI.RepliesNotStored</source><translation>no se han podido guardar las respuestas: %1</translation></message>
    <message><source>CLI.NeedsJob</source><translation>%1 necesita el número de un envío</translation></message>
    <message><source>CLI.ReplyNeedsContact</source><translation>reply necesita el id de un contacto o un número</translation></message>
    <message><source>CLI.UnknownCommand</source><translation>orden desconocida %1</translation></message>
    <message><source>CLI.UnknownOption</source><translation>opción desconocida %1</translation></message>
    <message><source>CLI.UnexpectedArgument</source><translation>argumento inesperado %1</translation></message>
    <message><source>CLI.NeedsValue</source><translation>%1 necesita un valor</translation></message>
    <message><source>CLI.BadRate</source><translation>--rate necesita un número de mensajes por segundo, no %1</translation></message>
    <message><source>CLI.BadTime</source><translation>--at necesita una fecha y una hora como 2026-12-19T09:00, no %1</translation></message>
    <message><source>CLI.TimeInThePast</source><translation>--at %1 está en el pasado</translation></message>
    <message><source>CLI.BadConcurrency</source><translation>--concurrency necesita un número entero de 1 o más, no %1</translation></message>
    <message><source>CLI.UnreadWithInbox</source><translation>--unread va con inbox</translation></message>
    <message><source>CLI.JsonWith</source><translation>--json va con --dry-run o inbox</translation></message>
    <message><source>CLI.ReplyTakes</source><translation>reply toma un contacto y --text, nada más</translation></message>
    <message><source>CLI.TakesNoRecipients</source><translation>%1 no toma destinatarios ni mensaje</translation></message>
    <message><source>CLI.ToAndContact</source><translation>--to y --contact no pueden ir juntos</translation></message>
    <message><source>CLI.RecipientsMissing</source><translation>faltan los destinatarios (--to o --contact)</translation></message>
    <message><source>CLI.TextAndTemplate</source><translation>--text y --template no pueden ir juntos</translation></message>
    <message><source>CLI.MessageMissing</source><translation>falta el mensaje (--text o --template)</translation></message>
</context>
</TS>
