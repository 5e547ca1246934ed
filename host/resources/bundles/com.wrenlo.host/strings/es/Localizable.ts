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
    <message><source>Menu.Edit</source><translation>Edición</translation></message>
    <message><source>Contacts.NewContact</source><translation>Nuevo contacto</translation></message>
    <message><source>Contacts.NewTitle</source><translation>Nuevo contacto</translation></message>
    <message><source>Contacts.EditTitle</source><translation>Editar %1</translation></message>
    <message><source>Contacts.EditContact</source><translation>Editar contacto…</translation></message>
    <message><source>Contacts.MoveToTrash</source><translation>Mover a la papelera</translation></message>
    <message><source>Contacts.ShowTrash</source><translation>Papelera…</translation></message>
    <message><source>Contacts.Import</source><translation>Importar contactos…</translation></message>
    <message><source>Contacts.ExportAll</source><translation>Exportar todos los contactos…</translation></message>
    <message><source>Contacts.ExportSelected</source><translation>Exportar los contactos seleccionados…</translation></message>
    <message><source>Contacts.UndoImport</source><translation>Deshacer la importación</translation></message>
    <message><source>Contacts.UndoImportOf</source><translation>Deshacer la importación de %1</translation></message>
    <message><source>Contacts.UndoImportQuestion</source><translation>¿Deshacer la importación de %1?</translation></message>
    <message><source>Contacts.UndoImportDetail</source><translation>Los %1 contactos que añadió van a la papelera (con sus notas) y los %2 que actualizó recuperan sus valores anteriores.</translation></message>
    <message><source>Contacts.UndoFailed</source><translation>No se pudo deshacer la importación.</translation></message>
    <message><source>Contacts.TrashFailed</source><translation>No se pudieron mover los contactos a la papelera.</translation></message>
    <message><source>Contacts.ExportFailed</source><translation>No se pudieron exportar los contactos.</translation></message>
    <message><source>Contacts.ImportChoose</source><translation>Importar contactos</translation></message>
    <message><source>Contacts.ImportFilter</source><translation>Contactos (*.vcf *.vcard *.csv *.txt);;Todos los archivos (*)</translation></message>
    <message><source>Contacts.ExportChoose</source><translation>Exportar contactos</translation></message>
    <message><source>Contacts.ExportFilter</source><translation>Archivo vCard (*.vcf);;Archivo CSV (*.csv)</translation></message>
    <message><source>Contacts.FirstName</source><translation>Nombre:</translation></message>
    <message><source>Contacts.MiddleName</source><translation>Segundo nombre:</translation></message>
    <message><source>Contacts.LastName</source><translation>Apellidos:</translation></message>
    <message><source>Contacts.Organization</source><translation>Organización</translation></message>
    <message><source>Contacts.OrganizationField</source><translation>Organización:</translation></message>
    <message><source>Contacts.JobTitle</source><translation>Cargo:</translation></message>
    <message><source>Contacts.Email</source><translation>Correo electrónico</translation></message>
    <message><source>Contacts.EmailField</source><translation>Correo electrónico:</translation></message>
    <message><source>Contacts.Phones</source><translation>Teléfonos</translation></message>
    <message><source>Contacts.AddPhone</source><translation>Añadir un número de teléfono</translation></message>
    <message><source>Contacts.RemovePhone</source><translation>Quitar el número seleccionado</translation></message>
    <message><source>Contacts.UnreadableNumber</source><translation>⚠ «%1» no es un número que Wrenlo pueda leer; se guarda tal como se escribió.</translation></message>
    <message><source>Contacts.UnreadableNumberHelp</source><translation>No se pueden enviar mensajes de texto a él hasta que se lea como número de teléfono: con un prefijo de país como +34 o escrito según la región telefónica de la base de datos.</translation></message>
    <message><source>Contacts.NeedsName</source><translation>Indique un nombre, unos apellidos o una organización para el contacto.</translation></message>
    <message><source>Contacts.BadEmail</source><translation>La dirección de correo necesita una @ y ningún espacio.</translation></message>
    <message><source>Contacts.NotSaved</source><translation>No se guardó el contacto: %1</translation></message>
    <message><source>Trash.Title</source><translation>Papelera</translation></message>
    <message><source>Trash.Restore</source><translation>Restaurar</translation></message>
    <message><source>Import.Title</source><translation>Importar contactos de %1</translation></message>
    <message><source>Import.ColumnsHelp</source><translation>Elija el campo que llena cada columna. Las columnas con «ignore» se omiten.</translation></message>
    <message><source>Import.Column</source><translation>Columna</translation></message>
    <message><source>Import.FirstValue</source><translation>Primera fila</translation></message>
    <message><source>Import.Field</source><translation>Campo</translation></message>
    <message><source>Import.PreviewHelp</source><translation>Los primeros registros tal como se guardarán:</translation></message>
    <message><source>Import.Line</source><translation>Línea</translation></message>
    <message><source>Import.Name</source><translation>Nombre</translation></message>
    <message><source>Import.Duplicates</source><translation>Registros cuyo teléfono o correo ya tiene un contacto:</translation></message>
    <message><source>Import.Skip</source><translation>Omitir</translation></message>
    <message><source>Import.Update</source><translation>Actualizar el contacto</translation></message>
    <message><source>Import.AddAnyway</source><translation>Añadir de todos modos</translation></message>
    <message><source>Import.Matches</source><translation>Coincide con</translation></message>
    <message><source>Import.MatchedBy</source><translation>Por</translation></message>
    <message><source>Import.Action</source><translation>Acción</translation></message>
    <message><source>Import.Checking</source><translation>Comprobando todos los registros…</translation></message>
    <message><source>Import.TrialResult</source><translation>Registros leídos: %1. Duplicados: %2. Registros que no se pueden importar: %3. Números que no se leen como teléfonos (se guardan tal cual): %4.</translation></message>
    <message><source>Import.Importing</source><translation>Importando… (Cancelar no guarda nada)</translation></message>
    <message><source>Import.Summary</source><translation>Importación %1: %2 añadidos, %3 actualizados, %4 omitidos, %5 rechazados</translation></message>
    <message><source>Import.RejectedHeading</source><translation>Rechazados:</translation></message>
    <message><source>Import.WarningsHeading</source><translation>Guardados tal cual:</translation></message>
    <message><source>Import.LineReason</source><translation>línea %1: %2</translation></message>
    <message><source>Import.UndoHint</source><translation>Edición ▸ Deshacer la importación (o wrenlo-host import --undo %1) deshace toda la importación.</translation></message>
    <message><source>Import.Back</source><translation>Atrás</translation></message>
    <message><source>Import.Next</source><translation>Siguiente</translation></message>
    <message><source>Import.Import</source><translation>Importar</translation></message>
    <message><source>Import.Done</source><translation>Hecho</translation></message>
    <message><source>Contacts.AddressBooks</source><translation>Libretas de direcciones…</translation></message>
    <message><source>CardDAV.Title</source><translation>Libretas de direcciones (CardDAV)</translation></message>
    <message><source>CardDAV.ReadOnly</source><translation>Solo lectura: Wrenlo lee estas libretas y nunca escribe en el servidor. Los cambios hechos aquí a sus contactos se sustituyen en la siguiente sincronización.</translation></message>
    <message><source>CardDAV.URL</source><translation>URL del servidor o de la cuenta:</translation></message>
    <message><source>CardDAV.User</source><translation>Usuario:</translation></message>
    <message><source>CardDAV.Password</source><translation>Contraseña:</translation></message>
    <message><source>CardDAV.Add</source><translation>Añadir cuenta</translation></message>
    <message><source>CardDAV.SyncNow</source><translation>Sincronizar ahora</translation></message>
    <message><source>CardDAV.Remove</source><translation>Quitar</translation></message>
    <message><source>CardDAV.Book</source><translation>Libreta</translation></message>
    <message><source>CardDAV.Contacts</source><translation>Contactos</translation></message>
    <message><source>CardDAV.LastSync</source><translation>Última sincronización</translation></message>
    <message><source>CardDAV.Never</source><translation>nunca</translation></message>
    <message><source>CardDAV.Syncing</source><translation>Sincronizando…</translation></message>
    <message><source>CardDAV.FromBook</source><translation>De la libreta «%1» (solo lectura: los cambios del servidor lo sustituyen en cada sincronización)</translation></message>
    <message><source>CardDAV.Result</source><translation>%1: %2 añadidos, %3 actualizados, %4 quitados</translation></message>
    <message><source>CardDAV.Failed</source><translation>%1: sin sincronizar: %2</translation></message>
</context>
</TS>
