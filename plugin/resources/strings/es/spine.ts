<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>__PRODUCT_NAME__</source><translation>Wrenlo</translation></message>
    <message><source>Menu.SendSMS</source><translation>Enviar SMS…</translation></message>
    <message><source>Menu.Preferences</source><translation>Preferencias…</translation></message>
    <message><source>Menu.Help</source><translation>Ayuda de Wrenlo</translation></message>
    <message><source>About.MenuTitle</source><translation>Acerca de %1</translation></message>
    <message><source>Help.url</source><translation>Help.es.html</translation></message>
    <message><source>OK</source><translation>Aceptar</translation></message>
    <message><source>Sheet.Close</source><translation>Cerrar</translation></message>
    <message><source>NoDefaultLabels.DialogMessage</source><translation>Todavía no se ha elegido ninguna etiqueta de teléfono como etiqueta de móvil. Elíjalas en el panel Etiquetas de móvil de las preferencias de Wrenlo.</translation></message>
    <message><source>NoDefaultService.DialogMessage</source><translation>Todavía no se ha elegido ningún servicio de envío. Elija uno en las preferencias de Wrenlo.</translation></message>
    <message numerus="yes"><source>ContactsWithoutNumber.DialogMessage</source><translation><numerusform>%n de los contactos elegidos no tiene ningún teléfono con una etiqueta de móvil (%2).</numerusform><numerusform>%n de los contactos elegidos no tienen ningún teléfono con una etiqueta de móvil (%2).</numerusform></translation></message>
    <message><source>ContactsWithoutNumber.DialogMessageAddition</source><translation>

¿Continuar con los demás contactos?</translation></message>
    <message><source>ContactsWithoutNumber.Yes</source><translation>Continuar</translation></message>
    <message><source>ContactsWithoutNumber.No</source><translation>Cancelar</translation></message>
    <message><source>IndividualSalutation</source><translation>Saludo personal</translation></message>
    <message><source>ContactsOptedOut.ListEntry</source><translation>%1 (dado de baja)</translation></message>
    <message><source>ContactsList.More</source><translation>… y %1 más</translation></message>
</context>
</TS>
