#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

// The host's commands without a window, for administrators and scripts:
//   init-db [--contacts N] | defaults read|write|delete KEY [JSON] | query ENTITY [--where Q] [--keys k,...]
// with --database PATH-OR-URL (default: the demo database) and --user LOGIN.
// Answers the process exit code.
int DLRunHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
// The same with `input` in place of standard input (`defaults write KEY -` reads it).
int DLRunHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice* input);

// Whether the arguments (without the program name) name one of those commands.
bool DLIsHostCommand(const QStringList& arguments);

// The help of the host (`command` empty) or of one of its commands, for --help.
QString DLHostCommandLineHelp(const QString& command);
// Whether the arguments ask for help (--help or -h anywhere).
bool DLAsksForHelp(const QStringList& arguments);
// What is wrong with arguments (without the program name) that open the windows: an unknown
// command or option, an option without its value; empty when nothing is.
QString DLWindowArgumentsProblem(const QStringList& arguments);
