<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message><source>OK</source><translation>Aceptar</translation></message>
    <message><source>Cancel</source><translation>Cancelar</translation></message>
    <message><source>Sheet.Cancel</source><translation>Cancelar</translation></message>
    <message><source>Menu.Reports</source><translation>Informes</translation></message>
    <message><source>Reports.None</source><translation>No se han encontrado informes</translation></message>
    <message><source>Report.WindowTitle</source><translation>%1 — Informes</translation></message>
    <message><source>Report.Back</source><translation>Atrás</translation></message>
    <message><source>Report.Forward</source><translation>Adelante</translation></message>
    <message><source>Report.Reload</source><translation>Recargar</translation></message>
    <message><source>Report.Print</source><translation>Imprimir…</translation></message>
    <message><source>Report.OpenInBrowser</source><translation>Abrir en el navegador</translation></message>
    <message><source>Report.Report</source><translation>Informe:</translation></message>
    <message><source>Login.Title</source><translation>Wrenlo — Iniciar sesión</translation></message>
    <message><source>Login.Heading</source><translation>Iniciar sesión en una base de datos de Wrenlo</translation></message>
    <message><source>Login.Database</source><translation>Base de datos</translation></message>
    <message><source>Login.DemoDatabase</source><translation>Base de datos de demostración</translation></message>
    <message><source>Login.SQLiteFile</source><translation>Archivo SQLite</translation></message>
    <message><source>Login.SQLitePlaceholder</source><translation>Ruta de un archivo de base de datos SQLite</translation></message>
    <message><source>Login.Browse</source><translation>Examinar…</translation></message>
    <message><source>Login.ChooseFile</source><translation>Elegir una base de datos SQLite</translation></message>
    <message><source>Login.PostgreSQL</source><translation>Servidor PostgreSQL</translation></message>
    <message><source>Login.Password</source><translation>Contraseña (si el servidor la pide)</translation></message>
    <message><source>Login.User</source><translation>Usuario:</translation></message>
    <message><source>Login.ReloadUsers</source><translation>Recargar</translation></message>
    <message><source>Login.NoPath</source><translation>Escriba la ruta de un archivo de base de datos o elija uno.</translation></message>
    <message><source>Login.NoSuchFile</source><translation>No hay ningún archivo de base de datos en esa ruta.</translation></message>
    <message><source>Login.NoUsers</source><translation>Esta base de datos no tiene usuarios activos.</translation></message>
    <message><source>Login.CannotOpen</source><translation>No se puede abrir la base de datos: %1</translation></message>
    <message><source>Login.SignIn</source><translation>Iniciar sesión</translation></message>
    <message><source>Login.SignInFailed</source><translation>No se ha podido iniciar sesión.</translation></message>
    <message><source>Login.Quit</source><translation>Salir</translation></message>
    <message><source>MainWindow.Title</source><translation>Wrenlo — %1</translation></message>
    <message><source>MainWindow.Phones</source><translation>Teléfonos</translation></message>
    <message><source>MainWindow.PhoneLabel</source><translation>Etiqueta</translation></message>
    <message><source>MainWindow.PhoneNumber</source><translation>Número</translation></message>
    <message><source>Slideover.Close</source><translation>Cerrar</translation></message>
    <message><source>MainWindow.Notes</source><translation>Notas (las más recientes primero)</translation></message>
    <message><source>MainWindow.NoteDate</source><translation>Fecha</translation></message>
    <message><source>MainWindow.NoteTitle</source><translation>Título</translation></message>
    <message><source>MainWindow.NoteText</source><translation>Texto</translation></message>
    <message><source>MainWindow.NoSelection</source><translation>Ningún contacto seleccionado</translation></message>
    <message numerus="yes"><source>MainWindow.ManySelected</source><translation><numerusform>%n contacto seleccionado</numerusform><numerusform>%n contactos seleccionados</numerusform></translation></message>
    <message numerus="yes"><source>MainWindow.ContactCount</source><translation><numerusform>%n contacto</numerusform><numerusform>%n contactos</numerusform></translation></message>
    <message><source>MainWindow.LoadFailed</source><translation>No se pueden leer los contactos.</translation></message>
    <message><source>QuickSearch.Placeholder</source><translation>Buscar un contacto</translation></message>
    <message><source>QuickSearch.Help</source><translation>Escriba el principio de un nombre o apellido, de una organización o de un número de teléfono; varias palabras acotan la búsqueda.</translation></message>
    <message><source>QuickSearch.NoMatch</source><translation>Ningún contacto coincide con “%1”.</translation></message>
    <message><source>QuickSearch.More</source><translation>%1 de los resultados; escriba más para acotar la búsqueda.</translation></message>
    <message numerus="yes"><source>QuickSearch.Count</source><translation><numerusform>%n contacto</numerusform><numerusform>%n contactos</numerusform></translation></message>
    <message><source>QuickSearch.Failed</source><translation>No se ha podido realizar la búsqueda; el registro indica el motivo.</translation></message>
    <message><source>MainWindow.PluginFailed</source><translation>Ha fallado una orden de un complemento.</translation></message>
    <message><source>Menu.File</source><translation>Archivo</translation></message>
    <message><source>Menu.SignOff</source><translation>Cerrar sesión</translation></message>
    <message><source>Menu.Quit</source><translation>Salir</translation></message>
    <message><source>Menu.Plugins</source><translation>Complementos</translation></message>
    <message><source>Menu.NoPlugins</source><translation>No hay complementos cargados</translation></message>
    <message><source>Menu.NoActions</source><translation>No hay acciones para contactos</translation></message>
    <message><source>Menu.HostPreferences</source><translation>Preferencias…</translation></message>
    <message><source>Preferences.Title</source><translation>Preferencias</translation></message>
    <message><source>Preferences.Language</source><translation>Idioma:</translation></message>
    <message><source>Preferences.SystemLanguage</source><translation>Idioma del sistema (%1)</translation></message>
    <message><source>Preferences.LanguageNote</source><translation>Wrenlo usará el idioma elegido la próxima vez que se inicie.</translation></message>
    <message><source>Report.PageRefused</source><translation>No se puede mostrar esta página</translation></message>
    <message><source>Login.PostgreSQLPlaceholder</source><translation>postgresql://usuario@servidor:5432/basededatos</translation></message>
</context>
</TS>
