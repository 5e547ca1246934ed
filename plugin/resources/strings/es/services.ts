<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>KRFFramework</name>
    <message><source>FeatureEditor.Title</source><translation>Permisos de funciones</translation></message>
    <message><source>FeatureEditor.Explanation</source><translation>Elija una función y marque los usuarios que pueden usarla. “Todos” se la da a cada usuario de esta base de datos. Los cambios se guardan al momento y valen en cada equipo que abra esta base de datos.</translation></message>
    <message><source>FeatureEditor.Feature</source><translation>Función</translation></message>
    <message><source>FeatureEditor.Description</source><translation>Descripción</translation></message>
    <message><source>FeatureEditor.User</source><translation>Usuario</translation></message>
    <message><source>FeatureEditor.Active</source><translation>Usuarios</translation></message>
    <message><source>FeatureEditor.AllUsers</source><translation>Todos</translation></message>
    <message><source>FeatureEditor.GrantedToAll</source><translation>Concedida a todos los usuarios. Desmarque “Todos” para elegir los usuarios uno a uno.</translation></message>
    <message><source>FeatureEditor.NoOwnContact</source><translation>Este usuario no tiene un contacto propio, así que no se le pueden dar funciones de forma individual; solo “Todos” lo incluye.</translation></message>
    <message><source>Credentials.StoredInDatabase</source><translation>Estas credenciales se guardan sin cifrar en esta base de datos: cualquier usuario de la base de datos puede leerlas.</translation></message>
</context>
</TS>
