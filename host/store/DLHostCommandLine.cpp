/*
 * Recognises no arguments as a host command; running one reports failure with 1.
 */
#include "DLHostCommandLine.h"

int DLRunHostCommandLine(const QStringList&, QTextStream&, QTextStream& err)
{
    err << "not yet\n";
    return 1;
}

bool DLIsHostCommand(const QStringList&)
{
    return false;
}
