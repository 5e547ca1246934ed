#pragma once

#include <QStringList>
#include <QTextStream>

// The host's commands for contacts coming in and going out:
//   import FILE [--dry-run] [--map COLUMN=FIELD ...] [--duplicates skip|update|add] | import --undo ID
//   | import --list | export [--format vcard|csv] [--where QUALIFIER] FILE
// with --database PATH-OR-URL (default: the demo database) and --user LOGIN.
// Answers the process exit code: 0 done, 1 failed, 2 a wrong command line.
//   | carddav add URL --user USER (password on standard input) | carddav sync | carddav list
int DLRunContactsCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
// The same with the standard input given (the CardDAV password).
int DLRunContactsCommandLine(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);
bool DLIsContactsCommand(const QStringList& arguments);
QString DLContactsCommandLineHelp(const QString& command);
