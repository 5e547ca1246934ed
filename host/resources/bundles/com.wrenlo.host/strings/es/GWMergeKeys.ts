<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>GWMergeKeys</name>
    <message><source>Contact</source><translation>Contacto</translation></message>
    <message><source>Prefix</source><translation>Tratamiento</translation></message>
    <message><source>FirstName</source><translation>Nombre</translation></message>
    <message><source>MiddleName</source><translation>Segundo nombre</translation></message>
    <message><source>LastName</source><translation>Apellidos</translation></message>
    <message><source>Suffix</source><translation>Sufijo</translation></message>
    <message><source>Nickname</source><translation>Apodo</translation></message>
    <message><source>FullName</source><translation>Nombre completo</translation></message>
    <message><source>IndividualSalutation</source><translation>Saludo personal</translation></message>
    <message><source>JobTitle</source><translation>Cargo</translation></message>
    <message><source>Birthday</source><translation>Cumpleaños</translation></message>
    <message><source>Extra1</source><translation>Campo adicional 1</translation></message>
    <message><source>Extra2</source><translation>Campo adicional 2</translation></message>
    <message><source>Extra3</source><translation>Campo adicional 3</translation></message>
    <message><source>Extra4</source><translation>Campo adicional 4</translation></message>
    <message><source>Extra5</source><translation>Campo adicional 5</translation></message>
    <message><source>Extra6</source><translation>Campo adicional 6</translation></message>
    <message><source>Extra7</source><translation>Campo adicional 7</translation></message>
    <message><source>Extra8</source><translation>Campo adicional 8</translation></message>
    <message><source>Organization</source><translation>Organización</translation></message>
    <message><source>OrganizationName</source><translation>Nombre</translation></message>
    <message><source>Me</source><translation>Yo</translation></message>
    <message><source>MyOrganizationName</source><translation>Organización</translation></message>
    <message><source>RightNow</source><translation>Hoy</translation></message>
    <message><source>ShortDate</source><translation>Fecha corta</translation></message>
    <message><source>LongDate</source><translation>Fecha larga</translation></message>
    <message><source>ISODate</source><translation>Fecha ISO</translation></message>
    <message><source>Time</source><translation>Hora</translation></message>
    <message><source>DayName</source><translation>Día de la semana</translation></message>
    <message><source>MonthName</source><translation>Mes</translation></message>
    <message><source>Year</source><translation>Año</translation></message>
</context>
</TS>
