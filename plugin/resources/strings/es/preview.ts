<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>Number.Empty</source><translation>el número está vacío</translation></message>
    <message><source>Number.NotANumber</source><translation>esto no es un número de teléfono</translation></message>
    <message><source>Number.NoRegion</source><translation>el número no tiene prefijo de país (+…) y no hay ninguna región predeterminada</translation></message>
    <message><source>Number.UnknownCountryCode</source><translation>el prefijo de país es desconocido</translation></message>
    <message><source>Number.TooShort</source><translation>el número tiene muy pocos dígitos</translation></message>
    <message><source>Number.TooLong</source><translation>el número tiene demasiados dígitos</translation></message>
    <message><source>Number.InvalidLength</source><translation>el número tiene una longitud que no tiene ningún número de su país</translation></message>
    <message><source>Number.HasExtension</source><translation>el número tiene una extensión, a la que no llega un SMS</translation></message>
    <message><source>Number.OptedOut</source><translation>dado de baja (respondió STOP)</translation></message>
    <message numerus="yes"><source>ContactsOptedOut.DialogMessage</source><translation><numerusform>%n de los contactos elegidos respondió STOP a un mensaje anterior y está dado de baja.</numerusform><numerusform>%n de los contactos elegidos respondieron STOP a un mensaje anterior y están dados de baja.</numerusform></translation></message>
    <message><source>Numbers.Skipped</source><translation>No se ha enviado a estos destinatarios:
%1</translation></message>
    <message><source>Numbers.SkippedLine</source><translation>%1 (%2): %3</translation></message>
    <message><source>Preview.Button</source><translation>Vista previa</translation></message>
    <message><source>Preview.Column.Name</source><translation>Nombre</translation></message>
    <message><source>Preview.Column.Number</source><translation>Número tal como se envía</translation></message>
    <message><source>Preview.Column.Message</source><translation>Mensaje</translation></message>
    <message><source>Preview.Column.Encoding</source><translation>Codificación</translation></message>
    <message><source>Preview.Column.Segments</source><translation>Segmentos</translation></message>
    <message><source>Preview.Column.Warnings</source><translation>Avisos</translation></message>
    <message><source>Preview.NoMobileNumber</source><translation>sin número de móvil</translation></message>
    <message><source>Preview.EmptyField</source><translation>%1 está vacío</translation></message>
    <message><source>Preview.Totals</source><translation>%1, %2</translation></message>
    <message numerus="yes"><source>Preview.Messages</source><translation><numerusform>%n mensaje</numerusform><numerusform>%n mensajes</numerusform></translation></message>
    <message numerus="yes"><source>Preview.Segments</source><translation><numerusform>%n segmento</numerusform><numerusform>%n segmentos</numerusform></translation></message>
    <message numerus="yes"><source>Preview.WarningCount</source><translation><numerusform>%n destinatario con avisos</numerusform><numerusform>%n destinatarios con avisos</numerusform></translation></message>
    <message numerus="yes"><source>Preview.NotSentCount</source><translation><numerusform>%n no se enviará</numerusform><numerusform>%n no se enviarán</numerusform></translation></message>
    <message><source>Counter.Longest</source><translation>Mensaje más largo: %1</translation></message>
    <message><source>Counter.WithoutFields</source><translation>%1 (sin contar los campos combinados)</translation></message>
    <message><source>Counter.Unfinished</source><translation>Hay un campo combinado sin terminar.</translation></message>
    <message><source>OptOut.Line</source><translation>No desea recibir SMS: %1 respondió STOP el %2.</translation></message>
    <message><source>OptOut.Clear</source><translation>Volver a permitir SMS</translation></message>
    <message><source>OptOut.Cleared</source><translation>Se vuelven a permitir los SMS a este contacto.</translation></message>
    <message><source>OptOut.ClearFailed</source><translation>No se ha podido anular la baja: %1</translation></message>
    <message><source>Delivery.queued</source><translation>En cola</translation></message>
    <message><source>Delivery.accepted</source><translation>Aceptado</translation></message>
    <message><source>Delivery.sending</source><translation>Enviando</translation></message>
    <message><source>Delivery.sent</source><translation>Enviado</translation></message>
    <message><source>Delivery.delivered</source><translation>Entregado</translation></message>
    <message><source>Delivery.undelivered</source><translation>No entregado</translation></message>
    <message><source>Delivery.failed</source><translation>Fallido</translation></message>
    <message><source>Delivery.WithError</source><translation>%1 (error %2)</translation></message>
    <message><source>Delivery.NoteLine</source><translation>Entrega: %1, %2</translation></message>
    <message><source>History.DeliveryStatus</source><translation>Estado de entrega</translation></message>
    <message numerus="yes"><source>History.DeliveryAsked</source><translation><numerusform>Estado de entrega de %n mensaje actualizado.</numerusform><numerusform>Estado de entrega de %n mensajes actualizado.</numerusform></translation></message>
    <message><source>Region</source><translation>Región predeterminada:</translation></message>
    <message><source>Region.None</source><translation>Ninguna (los números necesitan +)</translation></message>
    <message><source>PricePerSegment</source><translation>Precio por segmento:</translation></message>
    <message><source>Placeholder.Price</source><translation>p. ej., 0,0079 USD</translation></message>
    <message><source>Preview.TotalsWithCost</source><translation>%1, %2, coste estimado %3 %4</translation></message>
    <message><source>Preview.WarningsLine</source><translation>%1; %2</translation></message>
    <message><source>Counter.Line</source><translation>%1 · %2 · %3</translation></message>
    <message numerus="yes"><source>Counter.Characters</source><translation><numerusform>%n carácter</numerusform><numerusform>%n caracteres</numerusform></translation></message>
    <message><source>Preview.QuietHoursWait</source><translation>Horas de silencio (de %1 a %2 en su hora): %3 esperan a que terminen.</translation></message>
    <message><source>Counter.Ucs2Because</source><translation> · UCS-2 por %1</translation></message>
    <message><source>Counter.OverLimit</source><translation> · más de los %1 caracteres que admite Twilio</translation></message>
    <message><source>Counter.UseGsmPunctuation</source><translation>Usar comillas y guiones simples</translation></message>
</context>
</TS>
