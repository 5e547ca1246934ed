/*
 * Turns the arguments of the import, export and carddav commands into calls on the importer, the
 * exporter and the CardDAV sync, and their outcome into text and an exit code. parse() sorts the
 * arguments into positionals and options without touching a file or database; the run function for
 * the command then checks them, opens the database and does the work. Wrong arguments are mostly
 * found before the database is opened and answer 2. A DLException thrown on the way is caught in
 * one place, at the end of the chain, and answers 1.
 */
#include "DLContactsCommandLine.h"

#include <QFile>
#include <QSaveFile>

#include "DLCardDAVSync.h"
#include "DLContactExporter.h"
#include "DLContactImporter.h"
#include "DLDemoDatabase.h"
#include "DLPObjectContext.h"

namespace {

// Also tells parse() whether the first argument is a command or the program's name.
const QStringList kCommands{QStringLiteral("import"), QStringLiteral("export"), QStringLiteral("carddav")};
// An option listed here takes a value, as "--name value" or "--name=value"; one in neither this
// list nor kFlags is refused by parse(). A new option has to be entered in one of them before a
// run function can see it.
const QStringList kValueOptions{QStringLiteral("--database"),   QStringLiteral("--user"),  QStringLiteral("--map"),
                                QStringLiteral("--duplicates"), QStringLiteral("--undo"),  QStringLiteral("--format"),
                                QStringLiteral("--where"),      QStringLiteral("--region")};
const QStringList kFlags{QStringLiteral("--dry-run"), QStringLiteral("--list")};

struct Invocation
{
    // The command itself is the first entry, so a command with one file has two positionals.
    QStringList positional;
    // A multi-hash because --map may be repeated. For the other options value() answers the one
    // inserted last, so the last one given wins.
    QMultiHash<QString, QString> options;
    // Set when parsing stopped early; positionals and options then hold just what came before the
    // bad argument.
    QString error;
};

Invocation parse(QStringList arguments)
{
    Invocation inv;
    // Accepts the arguments with or without the program's name in front: "wrenlo-host import
    // a.csv" and "import a.csv" both end as the positionals "import" and "a.csv". One argument at
    // most is dropped this way.
    if (!arguments.isEmpty() && !kCommands.contains(arguments.first())
        && !arguments.first().startsWith(QLatin1String("--")))
        arguments.removeFirst();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(QLatin1String("--"))) {
            // The first '=' ends the option's name, so a value may contain more of them:
            // "--map=Mobile=phone" is the option --map with the value "Mobile=phone".
            const int eq = arg.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? arg : arg.left(eq);
            // A flag takes no value. "--dry-run=yes" fails this test and is then refused as
            // unknown, as it is no value option either.
            if (kFlags.contains(name) && eq < 0) {
                inv.options.insert(name, QStringLiteral("yes"));
            } else if (!kValueOptions.contains(name)) {
                inv.error = QStringLiteral("unknown option %1").arg(name);
                return inv;
            } else if (eq >= 0) {
                inv.options.insert(name, arg.mid(eq + 1));
            } else if (i + 1 < arguments.size()) {
                // Takes the next argument whatever it looks like, even when it starts with "--",
                // and steps over it so that it is not read again as a positional.
                inv.options.insert(name, arguments[++i]);
            } else {
                inv.error = QStringLiteral("%1 needs a value").arg(name);
                return inv;
            }
        } else {
            inv.positional << arg;
        }
    }
    return inv;
}

// `userOption`: the option naming the database user ("--as" where --user is an account's).
std::unique_ptr<DLPObjectContext> openContext(const Invocation& inv,
                                              const QString& userOption = QStringLiteral("--user"))
{
    // A missing and an empty --database look the same here, and both open the demo database. The
    // caller owns the context and holds it until its work is done.
    const QString database = inv.options.value(QStringLiteral("--database"));
    const QString user = inv.options.value(userOption);
    return database.isEmpty() ? DLDemoDatabase::open(user) : DLDemoDatabase::openExisting(database, user);
}

void printProblems(QTextStream& err, const QString& what, const QList<DLRecordProblem>& problems, qint64 total)
{
    for (const DLRecordProblem& p : problems)
        err << what << " line " << p.line << ": " << p.reason << "\n";
    // The total may be larger than the list handed over: with 100 problems listed out of 250, the
    // last line says "... and 150 more".
    if (total > problems.size())
        err << "... and " << (total - problems.size()) << " more\n";
}

// Three forms share this command and are tried in order: --list, then --undo, then a file. With
// --list and --undo both given, the list is printed and nothing is undone.
int runImport(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (inv.options.contains(QStringLiteral("--list"))) {
        auto context = openContext(inv);
        for (const DLContactImporter::ImportInfo& info : DLContactImporter::imports(*context))
            out << "import " << info.id << " " << info.createdAt << " " << info.createdBy << " " << info.source << ": "
                << info.added << " added, " << info.updated << " updated, " << info.skipped << " skipped, "
                << info.rejected << " rejected" << (info.undone ? " (undone)" : "") << "\n";
        return 0;
    }
    if (inv.options.contains(QStringLiteral("--undo"))) {
        bool ok = false;
        const qint64 id = inv.options.value(QStringLiteral("--undo")).toLongLong(&ok);
        // The id is the option's value and not a positional, so "import --undo 12" leaves just the
        // command itself in the list. A further argument or an id that is no number gets the usage
        // text.
        if (!ok || inv.positional.size() != 1) {
            err << "usage: wrenlo-host import --undo ID\n";
            return 2;
        }
        auto context = openContext(inv);
        const DLImportSummary summary = DLContactImporter::undo(*context, id);
        // The summary's counters have another meaning after an undo: "added" counts contacts moved
        // to the trash, "updated" those given their old values back.
        out << "import " << id << " undone: " << summary.added << " contacts moved to the trash, " << summary.updated
            << " given their values back\n";
        return 0;
    }
    if (inv.positional.size() != 2) {
        err << "usage: wrenlo-host import FILE [--dry-run] [--map COLUMN=FIELD ...] [--duplicates skip|update|add]\n";
        return 2;
    }
    // Everything up to openContext() only checks and collects, so a mistake in the arguments
    // returns 2 without opening a database.
    DLImportOptions options;
    options.dryRun = inv.options.contains(QStringLiteral("--dry-run"));
    // "skip", given or assumed, sets nothing below: DLImportOptions keeps the value it starts
    // with. Changing that default would change what "skip" does.
    const QString duplicates = inv.options.value(QStringLiteral("--duplicates"), QStringLiteral("skip"));
    if (duplicates == QLatin1String("update"))
        options.duplicates = DLImportOptions::Update;
    else if (duplicates == QLatin1String("add"))
        options.duplicates = DLImportOptions::Add;
    else if (duplicates != QLatin1String("skip")) {
        err << "wrenlo-host: --duplicates is skip, update or add\n";
        return 2;
    }
    // An empty format is allowed and handed on as it is; only a format that was named has to be
    // one of the two.
    const QString format = inv.options.value(QStringLiteral("--format"));
    if (!format.isEmpty() && format != QLatin1String("csv") && format != QLatin1String("vcard")) {
        err << "wrenlo-host: --format is csv or vcard\n";
        return 2;
    }
    options.format = format;
    options.region = inv.options.value(QStringLiteral("--region"));
    QStringList maps = inv.options.values(QStringLiteral("--map"));
    std::reverse(maps.begin(), maps.end()); // QMultiHash answers the last given first
    for (const QString& map : std::as_const(maps)) {
        // Here the last '=' counts, so a column's header may contain one: "a=b=email" maps the
        // column "a=b" to the field "email". Text without '=' or with nothing before it is
        // refused; the field's name is not checked here.
        const int eq = map.lastIndexOf(QLatin1Char('='));
        if (eq <= 0) {
            err << "wrenlo-host: --map takes COLUMN=FIELD, e.g. --map \"Mobile Phone=phone:mobile\"\n";
            return 2;
        }
        options.map << qMakePair(map.left(eq), map.mid(eq + 1));
    }
    const QString path = inv.positional.at(1);
    // Checked ahead of the import so that a mistyped path counts as a wrong command line (2) and
    // not as a failed run (1).
    if (!QFile::exists(path)) {
        err << "wrenlo-host: there is no file " << path << "\n";
        return 2;
    }
    auto context = openContext(inv);
    const DLImportSummary summary = DLContactImporter::importFile(*context, path, options);
    // Problems and duplicates go to the error stream and the summary to the output, so a script
    // can read the summary alone. Rejected records do not change the exit code: a finished import
    // answers 0.
    printProblems(err, QStringLiteral("rejected"), summary.rejected, summary.rejectedCount);
    for (const DLImportDuplicate& d : summary.duplicates)
        err << "duplicate line " << d.line << ": " << d.name << " is " << d.contactName << " (" << d.matchedBy << "), "
            << (d.action == DLImportOptions::Skip         ? "skipped"
                    : d.action == DLImportOptions::Update ? "updated"
                                                          : "added anyway")
            << "\n";
    // The list's own size is passed as the total, so no "more" line can follow the warnings.
    printProblems(err, QStringLiteral("warning"), summary.warnings, summary.warnings.size());
    out << summary.text() << "\n";
    return 0;
}

int runExport(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (inv.positional.size() != 2) {
        err << "usage: wrenlo-host export [--format vcard|csv] [--where QUALIFIER] FILE\n";
        return 2;
    }
    const QString path = inv.positional.at(1);
    QString format = inv.options.value(QStringLiteral("--format"));
    // Without --format the file's name decides: "People.CSV" is written as CSV, while "people.vcf"
    // or a name without an ending becomes vCard.
    if (format.isEmpty())
        format = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? QStringLiteral("csv")
                                                                           : QStringLiteral("vcard");
    if (format != QLatin1String("csv") && format != QLatin1String("vcard")) {
        err << "wrenlo-host: --format is vcard or csv\n";
        return 2;
    }
    auto context = openContext(inv);
    // Written beside the target and moved over it at the end: a failed export leaves no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "wrenlo-host: " << path << " cannot be written: " << file.errorString() << "\n";
        return 1;
    }
    // If this throws, commit() is not reached and the QSaveFile discards what was written, leaving
    // an existing target as it was.
    const qint64 written = DLContactExporter::exportContacts(
        *context, &file, format == QLatin1String("csv") ? DLContactExporter::CSV : DLContactExporter::VCard,
        inv.options.value(QStringLiteral("--where")));
    // The target is replaced only here. commit() also fails when an earlier write did, so its
    // answer has to be checked before success is reported.
    if (!file.commit()) {
        err << "wrenlo-host: " << path << " cannot be written: " << file.errorString() << "\n";
        return 1;
    }
    out << "exported " << written << " contacts to " << path << "\n";
    return 0;
}

// Each action tests its own number of arguments; whatever fits none of them falls through to the
// usage text and 2. In this command --user is the login of the CardDAV account.
int runCardDAV(const Invocation& inv, QTextStream& in, QTextStream& out, QTextStream& err)
{
    // value(1) is empty when no action was given, which leads to the usage text.
    const QString action = inv.positional.value(1);
    if (action == QLatin1String("add") && inv.positional.size() == 3
        && inv.options.contains(QStringLiteral("--user"))) {
        // The password comes on standard input, never on the command line (which others may see).
        const QString password = in.readLine();
        // An empty line and an input already at its end look alike here; both stop before the
        // database is opened.
        if (password.isEmpty()) {
            err << "wrenlo-host: give the account's password on standard input\n";
            return 2;
        }
        auto context = openContext(inv, QStringLiteral("--as"));
        const QList<DLCardDAVSync::Book> books = DLCardDAVSync::addAccount(
            *context, inv.positional.at(2), inv.options.value(QStringLiteral("--user")), password);
        for (const DLCardDAVSync::Book& book : books)
            out << "address book " << book.id << ": " << book.displayName << " " << book.url << "\n";
        return 0;
    }
    if (action == QLatin1String("list") && inv.positional.size() == 2) {
        auto context = openContext(inv, QStringLiteral("--as"));
        for (const DLCardDAVSync::Book& book : DLCardDAVSync::books(*context))
            out << "address book " << book.id << ": " << book.displayName << " " << book.url << " (" << book.user
                << ", " << book.contacts << " contacts, "
                << (book.lastSyncAt.isEmpty() ? QStringLiteral("never synced")
                                              : QStringLiteral("synced ") + book.lastSyncAt)
                << (book.lastError.isEmpty() ? QString() : QStringLiteral("; last error: ") + book.lastError) << ")\n";
        return 0;
    }
    if (action == QLatin1String("sync") && inv.positional.size() == 2) {
        auto context = openContext(inv, QStringLiteral("--as"));
        int status = 0;
        // A failed book does not hide the others: each result is printed, errors to the error
        // stream, and one failure is enough for exit code 1. With three results and an error in
        // the second, three lines appear and the answer is 1.
        for (const DLCardDAVSync::Result& result : DLCardDAVSync::syncAll(*context)) {
            (result.error.isEmpty() ? out : err) << result.text() << "\n";
            if (!result.error.isEmpty())
                status = 1;
        }
        return status;
    }
    err << "usage: wrenlo-host carddav add URL --user USER (password on standard input) | sync | list\n";
    return 2;
}

} // namespace

bool DLIsContactsCommand(const QStringList& arguments)
{
    // The parse error is left aside on purpose of dispatch: "import --bogus" is still a contacts
    // command, and its error is reported when it is run. Options may come first, as in "--database
    // my.db import a.csv".
    const Invocation inv = parse(arguments);
    return !inv.positional.isEmpty() && kCommands.contains(inv.positional.first());
}

QString DLContactsCommandLineHelp(const QString& command)
{
    // Left out of the carddav text, where --user means something else.
    const QString common = QStringLiteral(
        "  --database DB   a SQLite file or a postgresql://user@host:port/db URL (default: the demo database)\n"
        "  --user LOGIN    the user to act as (default: the first active user)\n");
    if (command == QLatin1String("carddav"))
        return QStringLiteral(
            "usage: wrenlo-host carddav add URL --user USER | sync | list [--database DB] [--as LOGIN]\n"
            "CardDAV address books read into the database (read-only: nothing is written to the server).\n"
            "  add URL         finds the account's address books (the password comes on standard input,\n"
            "                  and is kept with the database's service settings)\n"
            "  sync            brings every address book's changes in\n"
            "  list            the address books, their contacts and their last sync\n"
            "  --as LOGIN      the database user to act as\n"
            "  --database DB   a SQLite file or a postgresql://user@host:port/db URL (default: the demo database)\n");
    if (command == QLatin1String("export"))
        return QStringLiteral("usage: wrenlo-host export [--format vcard|csv] [--where QUALIFIER] FILE\n"
                              "Writes contacts as vCard 4.0 or CSV (by the file's name when --format is left out).\n"
                              "  --where         the contacts to write, e.g. \"lastName = 'Miller'\" (default: all)\n")
            + common;
    // The text for import also serves an empty or unknown command.
    return QStringLiteral(
               "usage: wrenlo-host import FILE [--dry-run] [--map COLUMN=FIELD ...] [--duplicates skip|update|add]\n"
               "       wrenlo-host import --undo ID | --list\n"
               "Imports contacts from a vCard (.vcf) or CSV file in one transaction and prints\n"
               "\"import ID: n added, n updated, n skipped, n rejected\".\n"
               "  --dry-run       reads and checks everything, stores nothing\n"
               "  --map C=F       CSV: column C (header or number) fills field F: firstName, middleName,\n"
               "                  lastName, name, prefix, suffix, nickname, organization, jobTitle, email,\n"
               "                  birthday, phone, phone:LABEL, phoneLabel or ignore\n"
               "  --duplicates    a record whose phone number or e-mail a contact has: skip (default),\n"
               "                  update that contact, or add it anyway\n"
               "  --region CC     the country of numbers written without a country code (e.g. US)\n"
               "  --undo ID       moves the contacts import ID added to the trash and gives the ones it\n"
               "                  changed their values back\n"
               "  --list          the imports made so far\n")
        + common;
}

int DLRunContactsCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Standard input is read by "carddav add" alone; the other overload lets a caller supply it.
    QTextStream in(stdin);
    return DLRunContactsCommandLine(arguments, in, out, err);
}

// Expects arguments for which DLIsContactsCommand() is true, because the last branch takes
// whatever is neither import nor carddav as an export.
int DLRunContactsCommandLine(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err)
{
    const Invocation inv = parse(arguments);
    // Tested before the parse error, because parse() itself refuses "--help" as unknown. The
    // command in front of it has been collected by then, so "export --help" shows the text for
    // export.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << DLContactsCommandLineHelp(inv.positional.value(0));
        out.flush();
        return 0;
    }
    if (!inv.error.isEmpty()) {
        err << "wrenlo-host: " << inv.error << "\n";
        err.flush();
        return 2;
    }
    int status = 2;
    // The run functions let a DLException pass. Their contexts and files are released while it
    // unwinds, and just the reason is printed.
    try {
        if (inv.positional.value(0) == QLatin1String("import"))
            status = runImport(inv, out, err);
        else if (inv.positional.value(0) == QLatin1String("carddav"))
            status = runCardDAV(inv, in, out, err);
        else
            status = runExport(inv, out, err);
    } catch (const DLException& error) {
        err << "wrenlo-host: " << error.reason() << "\n";
        status = 1;
    }
    // Both streams buffer, so they are flushed before the exit code is handed back; the early
    // returns above do the same for what they wrote.
    out.flush();
    err.flush();
    return status;
}
